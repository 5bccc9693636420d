#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers into fuzz/corpus/.

intake/: each seed follows the intake fuzzer's input layout: one byte of
answers to error boxes, the argument text up to a newline, then the WAV files
separated by "\\n==file==\\n" (written as a.wav, b.wav, c.wav, d.wav).

wav_header/: one byte (bit 0: first file, bit 1: NTSC so far), then a header.
"""
import pathlib
import struct

SEPARATOR = b"\n==file==\n"
CAPACITY = 16776512
HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus" / "intake"
HEADER_CORPUS = HERE / "corpus" / "wav_header"
FIRST = 1
NTSC_SO_FAR = 2


def wav(rate=15638, channels=1, bits=8, tag=1, data_size=None, samples=8,
        format_size=16, data_id=b"data"):
    """A canonical 44-byte header; data_size may differ from the samples present."""
    body = bytes((i * 37) & 0xFF for i in range(samples))
    size = len(body) if data_size is None else data_size
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", format_size, tag, channels, rate & 0xFFFFFFFF,
                          (rate * channels * bits // 8) & 0xFFFFFFFF, channels * bits // 8, bits)
    header += data_id + struct.pack("<I", size)
    return header + body


def seed(arguments, files=(), answers=0xFF):
    data = bytes([answers]) + arguments.encode("latin-1") + b"\n"
    return data + SEPARATOR.join(files)


SEEDS = {
    "one_mono": seed("a.wav", [wav()]),
    "mono_and_stereo": seed("a.wav \\b.wav", [wav(rate=7819), wav(rate=11728, channels=2)]),
    "ntsc": seed("a.wav \\b.wav \\c.wav",
                 [wav(rate=15734), wav(rate=7867, channels=2), wav(rate=7867)]),
    "track_numbers_in_names": seed("a.wav \\01 Song.wav", [wav(), wav(rate=5864)]),
    "drive_letter": seed("x\\C:\\a.wav", [wav()]),
    "compressed": seed("a.wav", [wav(tag=3)]),
    "sixteen_bits": seed("a.wav", [wav(rate=44100, bits=16)]),
    "six_channels": seed("a.wav", [wav(channels=6)]),
    "list_chunk": seed("a.wav", [wav(data_id=b"LIST")]),
    "format_size_272": seed("a.wav", [wav(format_size=272)]),
    "stereo_top_rate": seed("a.wav", [wav(channels=2)]),
    "too_long": seed("a.wav \\b.wav", [wav(rate=7819, data_size=CAPACITY + 1)] * 2),
    "alignment_over": seed("a.wav \\b.wav",
                           [wav(rate=7819, data_size=1),
                            wav(rate=11728, channels=2, data_size=CAPACITY - 1)]),
    "huge_size": seed("a.wav", [wav(data_size=0xFFFFFFFF)]),
    "missing_file_yes": seed("a.wav \\z.wav", [wav()], answers=0xFF),
    "missing_file_no": seed("z.wav", [], answers=0x00),
    "short_file": seed("a.wav", [b"RIFF"]),
    "no_arguments": bytes([0xFF]),
}


def header(flags, file):
    return bytes([flags]) + file[:44]


HEADER_SEEDS = {
    "mono": header(FIRST, wav()),
    "stereo_later": header(0, wav(rate=11728, channels=2)),
    "ntsc_first": header(FIRST, wav(rate=15734)),
    "ntsc_stereo_later": header(NTSC_SO_FAR, wav(rate=7867, channels=2)),
    "switchable": header(0, wav(rate=5864)),
    "compressed": header(FIRST, wav(tag=3)),
    "six_channels": header(FIRST, wav(channels=6)),
    "no_channels": header(FIRST, wav(channels=0)),
    "sixteen_bits": header(FIRST, wav(rate=11728, bits=16)),
    "list_chunk": header(FIRST, wav(data_id=b"LIST")),
    "format_size_18": header(FIRST, wav(format_size=18)),
    "stereo_top_rate": header(FIRST, wav(channels=2)),
    "short": header(FIRST, b"RIFF"),
}


def write(folder, seeds):
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    write(CORPUS, SEEDS)
    write(HEADER_CORPUS, HEADER_SEEDS)


if __name__ == "__main__":
    main()
