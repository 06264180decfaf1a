#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into tools/fuzz/corpus/ (deterministic; run it again
after changing it). The WAV seeds play a song of quiet, loud and broken-down bars at a very low
sample rate so that every file stays a few kilobytes yet has enough bars to be analysed."""

import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"

BAR_SECONDS = 1.875  # one 4/4 bar at the engine's default 128 BPM
LEVELS = [0.1, 0.1, 0.1, 0.1, 0.5, 0.6, 0.7, 0.8, 0.9, 0.9, 0.9, 0.9, 0.05, 0.05, 0.4, 0.2]


def song(rate, bars=len(LEVELS)):
    """Mono samples in -1..1: noise bursts on the beats at each bar's level."""
    seed = 12345
    per_bar = int(round(BAR_SECONDS * rate))
    out = []
    for bar in range(bars):
        level = LEVELS[bar % len(LEVELS)]
        for i in range(per_bar):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = seed / 0x3FFFFFFF - 1.0
            beat = (i * 4 // per_bar) if per_bar >= 4 else 0
            decay = math.exp(-8.0 * ((i * 4 / per_bar) - beat))
            out.append(max(-1.0, min(1.0, level * (0.6 * decay + 0.4 * noise))))
    return out


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def fmt_body(tag, channels, rate, bits):
    block = channels * bits // 8
    return struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)


def pcm(samples, bits, channels=1):
    frames = []
    for x in samples:
        for c in range(channels):
            y = x if c == 0 else 0.5 * x
            if bits == 8:
                frames.append(struct.pack("<B", int(round(y * 127)) + 128))
            elif bits == 16:
                frames.append(struct.pack("<h", int(round(y * 32767))))
            elif bits == 24:
                frames.append(struct.pack("<i", int(round(y * 8388607)))[:3])
            else:
                frames.append(struct.pack("<f", y))
    return b"".join(frames)


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def rf64(fmt, data):
    body_size = 4 + 36 + 8 + len(fmt) + 8 + len(data)
    ds64 = struct.pack("<QQQI", body_size, len(data), len(data) // 2, 0)
    body = b"WAVE" + chunk(b"ds64", ds64) + fmt + b"data" + struct.pack("<I", 0xFFFFFFFF) + data
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + body


def extended(rate):
    """An integer sample rate as the 80-bit IEEE extended number that AIFF stores."""
    e = rate.bit_length() - 1
    return struct.pack(">HQ", 16383 + e, rate << (63 - e))


def aiff(samples, rate):
    frames = b"".join(struct.pack(">h", int(round(x * 32767))) for x in samples)
    comm = struct.pack(">hIh", 1, len(samples), 16) + extended(rate)
    ssnd = struct.pack(">II", 0, 0) + frames
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm
    body += b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def be_chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack(">I", len(body)) + body + pad


def aiff_samples(samples, bits, channels, little_endian=False, floats=False):
    """Interleaved frames, the second channel at half level; samples of fewer bits than their
    container fill its most significant bits."""
    order = "<" if little_endian else ">"
    container = (bits + 7) // 8 * 8
    out = []
    for x in samples:
        for c in range(channels):
            y = x if c == 0 else 0.5 * x
            if floats:
                out.append(struct.pack(order + "f", y))
                continue
            value = int(round(y * (2 ** (bits - 1) - 1))) << (container - bits)
            out.append(value.to_bytes(container // 8, "little" if little_endian else "big",
                                      signed=True))
    return b"".join(out)


def aiff_file(samples, rate, bits=16, channels=1, compression=None, before=b""):
    """An AIFF file, or an AIFF-C one (with its version chunk) when a compression is named;
    `before` is chunks ahead of the format."""
    little = compression == b"sowt"
    floats = compression in (b"fl32", b"FL32")
    comm = struct.pack(">hIh", channels, len(samples), bits) + extended(rate)
    kind = b"AIFF"
    if compression is not None:
        comm += compression + b"\0\0"  # and an empty name
        kind = b"AIFC"
        before = be_chunk(b"FVER", struct.pack(">I", 0xA2805140)) + before
    ssnd = struct.pack(">II", 0, 0) + aiff_samples(samples, bits, channels, little, floats)
    body = kind + before + be_chunk(b"COMM", comm) + be_chunk(b"SSND", ssnd)
    return b"FORM" + struct.pack(">I", len(body)) + body


# The lowest rate the analysis reads: seeds at it hold enough bars to be measured, not only
# their headers read.
MEASURED_RATE = 1000
MEASURED_BARS = 5


def wav_seeds():
    rate = 32
    mono16 = pcm(song(rate), 16)
    floats = song(16)
    floats[10] = float("nan")
    floats[20] = float("inf")
    extensible = struct.pack("<HHIIHHHHI16s", 0xFFFE, 2, 16, 16 * 4, 4, 16, 22, 16, 0x3,
                             bytes.fromhex("0100000000001000800000aa00389b71"))
    extensible_float = struct.pack("<HHIIHHHHI16s", 0xFFFE, 1, 16, 16 * 4, 4, 32, 22, 32, 0x4,
                                   bytes.fromhex("0300000000001000800000aa00389b71"))
    pcm12_format = struct.pack("<HHIIHH", 1, 1, MEASURED_RATE, MEASURED_RATE * 2, 2, 12)
    measured = song(MEASURED_RATE, MEASURED_BARS)
    marker = struct.pack(">HI", 1, 0) + b"\x03cue"
    aiff_metadata = (be_chunk(b"MARK", struct.pack(">H", 1) + marker)
                     + be_chunk(b"COMT", struct.pack(">HIHH", 1, 0, 1, 4) + b"note")
                     + be_chunk(b"INST", bytes(20)) + be_chunk(b"cate", b"Drums\0"))
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"seed\0"))
    cue = chunk(b"cue ", struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 96))
    return {
        "pcm16-mono.wav": riff(chunk(b"fmt ", fmt_body(1, 1, rate, 16)), chunk(b"data", mono16)),
        "pcm8-mono.wav": riff(chunk(b"fmt ", fmt_body(1, 1, rate, 8)),
                              chunk(b"data", pcm(song(rate), 8))),
        "pcm24-stereo.wav": riff(chunk(b"fmt ", fmt_body(1, 2, 16, 24)),
                                 chunk(b"data", pcm(song(16), 24, 2))),
        "float32-nan-inf.wav": riff(chunk(b"fmt ", fmt_body(3, 1, 16, 32)),
                                    chunk(b"data", pcm(floats, 32))),
        "extensible-stereo.wav": riff(chunk(b"fmt ", extensible),
                                      chunk(b"data", pcm(song(16), 16, 2))),
        "metadata-chunks.wav": riff(chunk(b"fmt ", fmt_body(1, 1, rate, 16)), cue,
                                    chunk(b"data", mono16), info),
        "rf64.wav": rf64(chunk(b"fmt ", fmt_body(1, 1, rate, 16)), mono16),
        "too-short.wav": riff(chunk(b"fmt ", fmt_body(1, 1, rate, 16)),
                              chunk(b"data", mono16[:2 * rate * 4])),
        # The analysis reads whatever format the framework knows, so AIFF too.
        "pcm16-mono.aiff": aiff(song(rate), rate),
        "silent.wav": riff(chunk(b"fmt ", fmt_body(1, 1, rate, 16)),
                           chunk(b"data", bytes(len(mono16)))),
        "float32-extensible.wav": riff(chunk(b"fmt ", extensible_float),
                                       chunk(b"data", pcm(song(16), 32))),
        # Measured: five bars of 8-bit audio, and of 12 bits in 16-bit containers.
        "pcm8-measured.wav": riff(chunk(b"fmt ", fmt_body(1, 1, MEASURED_RATE, 8)),
                                  chunk(b"data", pcm(measured, 8))),
        "pcm12-measured.wav": riff(chunk(b"fmt ", pcm12_format),
                                   chunk(b"data", aiff_samples(measured, 12, 1, True))),
        # AIFF and AIFF-C: integers of each size and byte order, floats, metadata chunks.
        "aiff8-measured.aiff": aiff_file(measured, MEASURED_RATE, 8),
        "aifc-sowt12-measured.aiff": aiff_file(measured, MEASURED_RATE, 12, 1, b"sowt"),
        "aiff24-stereo.aiff": aiff_file(song(16), 16, 24, 2),
        "aifc-none32.aiff": aiff_file(song(16), 16, 32, 1, b"NONE"),
        "aifc-fl32-stereo.aiff": aiff_file(floats, 16, 32, 2, b"fl32"),
        "aiff-metadata.aiff": aiff_file(song(rate), rate, before=aiff_metadata),
    }


def state_block(attributes):
    text = '<?xml version="1.0" encoding="UTF-8"?> <QuorvalentCadrilloState'
    text += "".join(' %s="%s"' % pair for pair in attributes) + "/>"
    data = text.encode("utf-8") + b"\0"
    return b"VC2!" + struct.pack("<I", len(data) - 1) + data


CONTROLS = ["BreakSensitivity", "BuildSensitivity", "DropSensitivity", "Creativity",
            "Stability", "FillFrequency"]


def controls(prefix, values, fill):
    names = [prefix + n if prefix else n[0].lower() + n[1:] for n in CONTROLS]
    pairs = list(zip(names, values))
    pairs.append((prefix + "FillStyle" if prefix else "fillStyle", fill))
    return pairs


def settings(scale, style, mode, values, fill, slot, slots):
    pairs = [("version", "2.1.0")]
    if scale is not None:
        pairs.append(("controlScale", scale))
    pairs += [("selectedStyle", style), ("engineMode", mode)]
    pairs += controls("", values, fill)
    pairs.append(("activeControlPresetSlot", slot))
    for i, (has, slot_style, slot_values, slot_fill) in enumerate(slots):
        prefix = "preset%d" % i
        pairs += [(prefix + "HasValue", has), (prefix + "Style", slot_style)]
        pairs += controls(prefix, slot_values, slot_fill)
    return pairs


def state_seeds():
    five = ["5.0"] * 6
    empty = ("0", "edm", five, "Classic")
    return {
        "default.state": state_block(settings("10", "edm", "Preview", five, "Classic", "0",
                                              [empty] * 3)),
        "edited.state": state_block(settings(
            "10", "house", "Stable", ["0.5", "1.0", "7.5", "10.0", "0.0", "3.3"], "Drum Stop", "1",
            [empty, ("1", "trap", ["1", "2", "3", "4", "5", "6"], "Snare Build"), empty])),
        "legacy-scale.state": state_block(settings(None, "pop", "Preview", ["0.25"] * 6,
                                                   "Tom Fill", "2", [empty] * 3)),
        "bare-element.state": state_block([]),
        # As the VST3 wrapper saves it: its private-data section (a zero int64, a tree holding
        # the bypass, the tree's size, "JUCEPrivateData") after the plug-in's block.
        "with-private-data.state": state_block(settings("10", "edm", "Preview", five, "Classic",
                                                        "0", [empty] * 3)) + private_data(),
    }


def private_data():
    tree = b"JUCEPrivateData\0\x01\x01Bypass\0\x01\x01\x03\0"
    return struct.pack("<q", 0) + tree + struct.pack("<q", len(tree)) + b"JUCEPrivateData"


def main():
    wavs = wav_seeds()
    sets = {
        "wav-analysis": wavs,
        # The pipeline reads its settings from the input's end: all-zero bytes choose any-value
        # fields, all-one bytes values a host gives.
        "pipeline": {
            name.rsplit(".", 1)[0] + "-%s.bin" % tail_name: data + tail
            for name, data in wavs.items() if name in ("pcm16-mono.wav", "extensible-stereo.wav",
                                                       "too-short.wav", "aiff24-stereo.aiff")
            for tail_name, tail in (("zeros", bytes(64)), ("ones", b"\x01" * 64),
                                    ("high", b"\xff" * 64))
        },
        "state-restore": state_seeds(),
    }
    for folder, files in sets.items():
        target = CORPUS / folder
        target.mkdir(parents=True, exist_ok=True)
        for old in target.iterdir():
            old.unlink()
        for name, data in files.items():
            (target / name).write_bytes(data)


if __name__ == "__main__":
    main()
