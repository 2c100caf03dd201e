#!/usr/bin/env python3
"""Writes the generated seeds of the fuzz targets: inputs at and past the bounds the game's
readers keep (file sizes, the HTTP body cap, inflated sizes, nesting depths), which are too large
or too regular to keep in fuzz/corpus/ by hand. fuzz/run calls it before each run.

    make_seeds.py OUT_DIR

writes, the same bytes on every call:
  OUT_DIR/corpus/<corpus>/<seed>  small ones (nesting past the limits, inflate bombs), which join
                                  the target's corpus and are mutated with it;
  OUT_DIR/bounds/<corpus>/<seed>  megabytes at and past a size bound, which fuzz/run feeds to the
                                  target once per run: mutating inputs that large would take the
                                  run's time and fill its corpus folder;
  OUT_DIR/max_len                 one line "<corpus> <bytes>" per target whose input size matters:
                                  libFuzzer's -max_len for it, room for every seed of both kinds.
"""
import base64
import gzip
import os
import random
import sys
import zlib

# The bounds, as the C++ code sets them.
SETTINGS_FILE_CAP = 32 << 20  # StoredSettings::kMaxFileBytes
SAVE_XML_FILE_CAP = 1 << 20  # the key-value store's file (SaveXml.cpp, loadRoot)
BODY_CAP = 8 << 20  # HttpClient::kDefaultMaxBodySize: the largest document, and TukUtils' inflate cap
PARTICLE_INFLATE_CAP = 16 << 20  # an embedded particle picture, inflated (ParticleSystem.cpp)
JSON_DEPTH_CAP = 256  # JsonUtils::kMaxDepth, TukGame::kMaxDepth
XML_DEPTH_CAP = 100  # tinyxml2's TINYXML2_MAX_ELEMENT_DEPTH
# Far past any depth limit: a reader that recursed per level would run out of stack.
STACK_BREAKING_DEPTH = 100_000
# The inflate seeds are small however much they inflate to; room for them and their mutations.
INFLATE_INPUT_LEN = 64 << 10


def filler(size, seed):
    """`size` characters of base64's alphabet, drawn at random: text that hardly compresses."""
    alphabet = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    return random.Random(seed).randbytes(size).translate(bytes(alphabet[i % 64] for i in range(256)))


def padded(head, tail, size, seed):
    """head + filler + tail, exactly `size` bytes."""
    return head + filler(size - len(head) - len(tail), seed) + tail


def nested_json(depth):
    """An object key holding `depth` arrays inside one another."""
    return b'{"a":' + b"[" * depth + b"]" * depth + b"}"


def nested_xml(depth, root=b"root"):
    return b"<" + root + b">" + b"<a>" * depth + b"</a>" * depth + b"</" + root + b">"


def settings_file(size, seed):
    """A well-formed settings file (StoredSettings' format) of exactly `size` bytes: one string
    value that takes up the room."""
    return padded(b"gyrolume-settings 1\ni coin=120\ns padding=", b"\nend 2\n", size, seed)


def save_xml_file(size, seed):
    return padded(b'<?xml version="1.0" encoding="UTF-8"?>\n<va_raz><score>12</score><padding>',
                  b"</padding></va_raz>", size, seed)


def configuration_document(size, seed):
    """A remote configuration document of exactly `size` bytes: the switches, one catalogue entry
    and a field of text that hardly compresses, so that its stored copy is as large as a copy
    gets."""
    head = (b'{"customjson":{"isRewardReview":true,"numberShowInters":3},'
            b'"otherapp":[{"name":"A","packege":"com.example.a",'
            b'"moreicon":"http://127.0.0.1:9/data/upload/a.png"}],"padding":"')
    return padded(head, b'"}', size, seed)


def particle_plist(texture_data):
    """A small particle system whose picture is embedded (textureImageData, base64)."""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
            b"<key>maxParticles</key><real>8</real><key>duration</key><real>-1</real>"
            b"<key>particleLifespan</key><real>1</real><key>textureFileName</key><string>bomb.png</string>"
            b"<key>textureImageData</key><string>" + base64.b64encode(texture_data) + b"</string></dict></plist>")


def zlib_of_zeros(size):
    return zlib.compress(bytes(size), 9)


def gzip_of_zeros(size):
    return gzip.compress(bytes(size), 9, mtime=0)


def seeds():
    """{corpus: (max_len or None, {small seed name: bytes}, {bound seed name: bytes})}"""
    nested = {
        "nested_past_the_limit.json": nested_json(JSON_DEPTH_CAP + 1),
        "nested_at_the_limit.json": nested_json(JSON_DEPTH_CAP - 1),
        "nested_past_the_stack.json": nested_json(STACK_BREAKING_DEPTH),
    }
    largest_body = {"largest_body.json": configuration_document(BODY_CAP, 1)}
    return {
        "stored_settings": (SETTINGS_FILE_CAP + 1, {}, {
            "at_the_cap.txt": settings_file(SETTINGS_FILE_CAP, 2),
            "over_the_cap.txt": settings_file(SETTINGS_FILE_CAP + 1, 2),
        }),
        "save_xml": (SAVE_XML_FILE_CAP + 1, {
            "nested_past_the_parser.xml": nested_xml(XML_DEPTH_CAP + 1, b"va_raz"),
        }, {
            "at_the_cap.xml": save_xml_file(SAVE_XML_FILE_CAP, 3),
            "over_the_cap.xml": save_xml_file(SAVE_XML_FILE_CAP + 1, 3),
        }),
        "json": (BODY_CAP, nested, largest_body),
        "remote_config": (BODY_CAP, nested, largest_body),
        "cross_promotion": (BODY_CAP, nested, largest_body),
        "store_catalogue": (None, {
            "nested_past_the_parser.xml": nested_xml(XML_DEPTH_CAP + 1, b"store"),
            "nested_past_the_stack.xml": nested_xml(STACK_BREAKING_DEPTH, b"store"),
        }, {}),
        "decompress": (INFLATE_INPUT_LEN, {
            "zlib_bomb.txt": base64.b64encode(zlib_of_zeros(BODY_CAP + 1)),
            "zlib_at_the_cap.txt": base64.b64encode(zlib_of_zeros(BODY_CAP)),
            "zlib_bomb.raw": zlib_of_zeros(BODY_CAP + 1),
        }, {}),
        "particles": (INFLATE_INPUT_LEN, {
            "gzip_bomb.plist": particle_plist(gzip_of_zeros(PARTICLE_INFLATE_CAP + 1)),
            "zlib_bomb.plist": particle_plist(zlib_of_zeros(PARTICLE_INFLATE_CAP + 1)),
        }, {}),
    }


def write_all(folder, files, max_len):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        assert max_len is None or len(data) <= max_len, (folder, name)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    out = sys.argv[1]
    lengths = []
    for corpus, (max_len, small, bounds) in seeds().items():
        write_all(os.path.join(out, "corpus", corpus), small, max_len)
        write_all(os.path.join(out, "bounds", corpus), bounds, max_len)
        if max_len is not None:
            lengths.append(f"{corpus} {max_len}\n")
    with open(os.path.join(out, "max_len"), "w") as f:
        f.writelines(lengths)


if __name__ == "__main__":
    main()
