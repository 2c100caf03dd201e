#!/usr/bin/env python3
"""Marks extra samples at both ends of an mp3 as encoder delay and padding.

    trim_mp3_ends.py IN.mp3 OUT.mp3 SAMPLES

An mp3 frame is built from its neighbours, so a loop encoded on its own ends in errors where
the encoder saw silence around it, and those errors click at the loop's seam. The loop is
therefore encoded with its last SAMPLES samples before it and its first SAMPLES after it, and
this tool adds SAMPLES to the delay and padding counts of the LAME tag in the first frame (and
updates the tag's checksum). Gapless decoders drop the delay and padding, so they give back the
loop itself, whose edges were encoded with their true neighbours.
"""
import sys

# Side-information sizes: [MPEG-1][mono], by which the Xing/Info tag follows the frame header.
SIDE_INFO = {(True, True): 17, (True, False): 32, (False, True): 9, (False, False): 17}


def crc16(data: bytes) -> int:
    """CRC-16 with polynomial 0x8005, reflected, initial value 0, as the LAME tag uses."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def fail(message: str) -> None:
    sys.exit(f"trim_mp3_ends: {message}")


def main() -> None:
    if len(sys.argv) != 4:
        fail("usage: trim_mp3_ends.py IN.mp3 OUT.mp3 SAMPLES")
    data = bytearray(open(sys.argv[1], "rb").read())
    extra = int(sys.argv[3])

    start = 0
    if data[:3] == b"ID3":  # skip an ID3v2 tag: 10 bytes of header, then a syncsafe size
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        start = 10 + size
    if len(data) < start + 200 or data[start] != 0xFF or (data[start + 1] & 0xE0) != 0xE0:
        fail("no mp3 frame at the start")
    mpeg1 = (data[start + 1] >> 3) & 3 == 3
    mono = (data[start + 3] >> 6) == 3
    tag = start + 4 + SIDE_INFO[(mpeg1, mono)]
    if data[tag:tag + 4] not in (b"Xing", b"Info"):
        fail("no Xing/Info tag in the first frame")
    flags = int.from_bytes(data[tag + 4:tag + 8], "big")
    lame = tag + 8 + 4 * bool(flags & 1) + 4 * bool(flags & 2) + 100 * bool(flags & 4) + 4 * bool(flags & 8)
    if not data[lame:lame + 4] == b"LAME":
        fail("no LAME extension after the Xing/Info tag")

    crc_at = lame + 34  # the tag checksum covers the frame from its header up to itself
    if crc16(bytes(data[start:crc_at])) != int.from_bytes(data[crc_at:crc_at + 2], "big"):
        fail("the LAME tag's checksum does not match its bytes")

    at = lame + 21  # 9 bytes of version, then revision, lowpass, peak, two gains, flags, bitrate
    packed = int.from_bytes(data[at:at + 3], "big")
    delay, padding = packed >> 12, packed & 0xFFF
    delay, padding = delay + extra, padding + extra
    if delay > 0xFFF or padding > 0xFFF:
        fail(f"delay {delay} or padding {padding} does not fit in 12 bits")
    data[at:at + 3] = ((delay << 12) | padding).to_bytes(3, "big")

    data[crc_at:crc_at + 2] = crc16(bytes(data[start:crc_at])).to_bytes(2, "big")
    open(sys.argv[2], "wb").write(data)


if __name__ == "__main__":
    main()
