// gyrolume-csbc: compiles a layout's readable source (NAME.layout.json) into the binary the
// game loads (NAME.csb). The format is described in engine/layout/LayoutFormat.md.
#include <cstdio>
#include <string>

#include "engine/layout/LayoutSource.h"
#include "engine/platform/AtomicFile.h"

namespace {

// The caller picks the stream: help that was asked for goes to stdout with status 0, while a bad
// command line prints the same text to stderr with status 2.
void usage(FILE* out) {
    std::fprintf(out,
                 "usage: gyrolume-csbc SOURCE.layout.json -o OUT.csb\n"
                 "Compiles a layout source (JSON) into the binary layout file the game loads.\n"
                 "A problem in the source is reported with its place, e.g.\n"
                 "  root/children[2]/position: expected [x, y]\n"
                 "and nothing is written. Exit status: 0 done, 1 bad source or write failure,\n"
                 "2 bad arguments or unreadable source.\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        // Needs a following argument: a trailing "-o" falls through to the error branch. A
        // repeated "-o" replaces the earlier path, but a second source is refused, since source is
        // no longer empty.
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
            source = arg;
        } else {
            std::fprintf(stderr, "gyrolume-csbc: unexpected argument \"%s\"\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (source.empty() || output.empty()) {
        usage(stderr);
        return 2;
    }
    std::string text;
    if (!gx::readWholeFile(source, text)) {
        std::fprintf(stderr, "gyrolume-csbc: cannot read \"%s\"\n", source.c_str());
        return 2;
    }
    std::string error;
    const std::vector<uint8_t> bytes = gx::compileLayoutSource(text, &error);
    // An empty result is the sign of failure, and only then is the error text used.
    if (bytes.empty()) {
        std::fprintf(stderr, "gyrolume-csbc: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    // The output is first touched here, after reading and compiling have succeeded, so a bad
    // source leaves an earlier OUT.csb as it was.
    if (!gx::writeFileAtomically(output, std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "gyrolume-csbc: cannot write \"%s\"\n", output.c_str());
        return 1;
    }
    return 0;
}
