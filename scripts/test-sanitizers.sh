#!/usr/bin/env bash
# A clang build with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitizers/ (set
# SANITIZER_BUILD_DIR to use another folder): runs the engine and processor tests and the tools
# under both sanitizers, then each libFuzzer target of tools/fuzz for a bounded number of inputs
# from its seed corpus, and prints the figures. Not part of CI (that is scripts/test.sh).
#
#   scripts/test-sanitizers.sh [--fuzz-only | --no-fuzz]
#
# FUZZ_RUNS_SCALE multiplies every target's number of inputs (default 1).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZER_BUILD_DIR:-$root/build-sanitizers}"
scale="${FUZZ_RUNS_SCALE:-1}"
run_tests=1
run_fuzzers=1
case "${1:-}" in
--fuzz-only) run_tests=0 ;;
--no-fuzz) run_fuzzers=0 ;;
"") ;;
*)
    echo "usage: $0 [--fuzz-only | --no-fuzz]" >&2
    exit 2
    ;;
esac

"$root/scripts/setup.sh"
# clang with its sanitizer and libFuzzer runtimes, beyond what the normal build needs.
missing=()
for package in clang-14 libclang-rt-14-dev; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    as_root=(env DEBIAN_FRONTEND=noninteractive)
    [[ "$(id -u)" == 0 ]] || as_root=(sudo "${as_root[@]}")
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Everything is instrumented for libFuzzer's coverage too (fuzzer-no-link), so that the fuzzers
# are guided through the engine's and JUCE's code; the tests merely carry the counters.
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -gline-tables-only"
launcher=()
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DTAMBRELO_BUILD_FUZZERS=ON

targets=(tambrelo_fuzz_wav_analysis tambrelo_fuzz_pipeline tambrelo_fuzz_state_restore)
if ((run_tests)); then
    targets+=(tambrelo_engine_tests tambrelo_processor_tests tambrelo_plugin_host_tests
        tambrelo_state_fuzz tambrelo_arrange tambrelo_scan_song tambrelo_engine_benchmark
        tambrelo_processor_benchmark)
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# The plug-in's log and temporary files stay inside the build folder.
scratch="$build/sanitizer-home"
mkdir -p "$scratch/tmp"
export HOME="$scratch" TMPDIR="$scratch/tmp" XDG_CONFIG_HOME=""
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/ubsan-juce.supp"

if ((run_tests)); then
    echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    # The editor's tests are not built here: they need a display and test the framework's GUI.
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
        --exclude-regex '^tambrelo_(hosted_)?editor_tests_NOT_BUILT$'

    echo "== Tools under AddressSanitizer and UndefinedBehaviorSanitizer"
    tools="$build/tools"
    "$tools/scan-song/tambrelo-scan-song" --output "$scratch/demo.mid" >/dev/null
    echo "tambrelo-scan-song: the demo song scanned"
    for wav in "$root"/tools/fuzz/corpus/wav-analysis/*.wav; do
        "$tools/arrange/tambrelo-arrange" "$wav" --bpm 120 --out "$scratch/arranged.mid" >/dev/null
    done
    echo "tambrelo-arrange: every seed WAV arranged"
    "$tools/processor-benchmark/tambrelo_processor_benchmark" --benchmark_min_time=0.05 \
        >/dev/null
    echo "tambrelo_processor_benchmark: ran"
fi

if ((run_fuzzers)); then
    echo "== libFuzzer targets (bounded runs)"
    # name, inputs, largest input in bytes
    fuzzers=("wav_analysis wav-analysis 400000 8192"
        "pipeline pipeline 40000 8192"
        "state_restore state-restore 400000 4096")
    pids=()
    for entry in "${fuzzers[@]}"; do
        read -r target corpus runs max_len <<<"$entry"
        work="$build/fuzz/$corpus"
        mkdir -p "$work/corpus"
        (
            cd "$work"
            "$build/tools/fuzz/tambrelo_fuzz_$target" "$work/corpus" "$root/tools/fuzz/corpus/$corpus" \
                -runs=$((runs * scale)) -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 \
                -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$work/" \
                >"$work/log.txt" 2>&1
        ) &
        pids+=($!)
    done

    failed=0
    for i in "${!fuzzers[@]}"; do
        read -r target corpus runs max_len <<<"${fuzzers[$i]}"
        work="$build/fuzz/$corpus"
        if wait "${pids[$i]}"; then
            outcome="no fault"
        else
            outcome="FAULT, input in $(ls "$work"/{crash,timeout,oom,leak}-* 2>/dev/null | tail -1)"
            failed=1
        fi
        done_line="$(grep -E '^Done [0-9]+ runs' "$work/log.txt" || echo "stopped early")"
        coverage="$(grep -E 'stat::(number_of_executed_units|peak_rss_mb)' "$work/log.txt" |
            tr -s ' ' | paste -sd' ' -)"
        echo "$target: $done_line; $coverage; corpus $(ls "$work/corpus" | wc -l) inputs; $outcome"
        if [[ "$outcome" != "no fault" ]]; then
            grep -E -A40 '^==[0-9]+==ERROR|runtime error|broken promise|ALARM|out-of-memory' \
                "$work/log.txt" | head -60
        fi
    done
    exit "$failed"
fi
