#!/usr/bin/env bash
# A clang build with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitizers/ (set
# SANITIZER_BUILD_DIR to use another folder): runs the engine and processor tests and the tools
# under both sanitizers, then each libFuzzer target of tools/fuzz for a bounded number of inputs
# from its seed corpus (after the inputs in tools/fuzz/regressions that once failed it), and
# prints the figures. Not part of CI (that is scripts/test.sh).
#
#   scripts/test-sanitizers.sh [--fuzz-only | --no-fuzz]
#
# FUZZ_RUNS_PERCENT scales every target's number of inputs (default 100).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZER_BUILD_DIR:-$root/build-sanitizers}"
percent="${FUZZ_RUNS_PERCENT:-100}"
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

# The benchmarks on Google Benchmark's shared library are left out: clang 14's AddressSanitizer
# stops in its own start-up there (a CHECK on a dlsym error path), before their main runs.
targets=(tambrelo_fuzz_wav_analysis tambrelo_fuzz_pipeline tambrelo_fuzz_state_restore)
if ((run_tests)); then
    targets+=(tambrelo_engine_tests tambrelo_processor_tests tambrelo_plugin_host_tests
        tambrelo_state_fuzz tambrelo_tools_tests tambrelo_arrange tambrelo_scan_song
        tambrelo_engine_benchmark)
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# The plug-in's log and temporary files stay inside the build folder.
scratch="$build/sanitizer-home"
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
export HOME="$scratch" TMPDIR="$scratch/tmp" XDG_CONFIG_HOME=""
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/ubsan-juce.supp"

if ((run_tests)); then
    echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    # The editor's own tests are not built here (they need a display); the processor's tests
    # still open the editor.
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
        --exclude-regex '^tambrelo_(hosted_)?editor_tests_NOT_BUILT$'

    echo "== Tools under AddressSanitizer and UndefinedBehaviorSanitizer"
    tools="$build/tools"
    "$tools/scan-song/tambrelo-scan-song" --output "$scratch/demo.mid" >/dev/null
    echo "tambrelo-scan-song: the demo song scanned"
    for wav in "$root"/tools/fuzz/corpus/wav-analysis/*; do
        "$tools/arrange/tambrelo-arrange" "$wav" --bpm 120 --out "$scratch/arranged.mid" >/dev/null
    done
    echo "tambrelo-arrange: every seed capture arranged"
fi

if ((run_fuzzers)); then
    echo "== libFuzzer targets: the inputs that once failed them"
    limits=(-timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024)
    failed=0
    for folder in "$root"/tools/fuzz/regressions/*/; do
        corpus="$(basename "$folder")"
        target="tambrelo_fuzz_${corpus//-/_}"
        inputs=("$folder"*)
        if (cd "$scratch" && "$build/tools/fuzz/$target" "${limits[@]}" "${inputs[@]}" \
            >"$scratch/$corpus-regressions.log" 2>&1); then
            echo "$target: ${#inputs[@]} inputs, no fault"
        else
            failed=1
            echo "$target: FAULT in $(grep -o 'Running: .*' "$scratch/$corpus-regressions.log" |
                tail -1 | cut -c10-)"
            grep -E -A12 '^==[0-9]+==.*ERROR|runtime error|broken promise' \
                "$scratch/$corpus-regressions.log" | head -14 || true
        fi
    done

    echo "== libFuzzer targets: a bounded number of inputs each, all at once"
    # target, seed corpus, jobs (processes), inputs per job, largest input in bytes
    fuzzers=("wav_analysis wav-analysis 2 150000 20480"
        "pipeline pipeline 4 10000 8192"
        "state_restore state-restore 2 60000 4096")
    pids=()
    for entry in "${fuzzers[@]}"; do
        read -r target corpus jobs runs max_len <<<"$entry"
        work="$build/fuzz/$corpus"
        rm -rf "$work"
        mkdir -p "$work/corpus"
        # The first folder takes the inputs found; the seeds in the repository stay as they are.
        (cd "$work" && "$build/tools/fuzz/tambrelo_fuzz_$target" "$work/corpus" \
            "$root/tools/fuzz/corpus/$corpus" -jobs="$jobs" -workers="$jobs" \
            -runs=$((runs * percent / 100)) -max_len="$max_len" "${limits[@]}" \
            -print_final_stats=1 -artifact_prefix="$work/" \
            >"$work/main.log" 2>&1) &
        pids+=($!)
    done

    for i in "${!fuzzers[@]}"; do
        read -r target corpus jobs runs max_len <<<"${fuzzers[$i]}"
        work="$build/fuzz/$corpus"
        wait "${pids[$i]}" || true
        # Each job's count: its final statistics, or the last status line of a job that stopped.
        executed="$(awk '/^#[0-9]+/ { last[FILENAME] = substr($1, 2) }
            /^stat::number_of_executed_units:/ { done[FILENAME] = $2 }
            END { for (f in last) n += (f in done) ? done[f] : last[f]; print n + 0 }' \
            "$work"/fuzz-*.log)"
        seconds="$(cat "$work"/fuzz-*.log | sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' |
            sort -n | tail -1)"
        shopt -s nullglob
        faults=("$work"/{crash,timeout,oom,leak}-*)
        shopt -u nullglob
        summary="$target: $executed inputs in $jobs jobs, ${seconds:-?} s, corpus $(ls "$work/corpus" | wc -l) inputs"
        if ((${#faults[@]} == 0)); then
            echo "$summary, no fault"
        else
            failed=1
            echo "$summary, FAULT: ${faults[*]}"
            grep -h -E -A30 '^==[0-9]+==.*ERROR|runtime error|broken promise|ALARM' \
                "$work"/fuzz-*.log | head -50
        fi
    done
    exit "$failed"
fi
