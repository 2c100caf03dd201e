// gyrolume-csbc: compiles a layout's readable source (NAME.layout.json) into the binary the
// game loads (NAME.csb). The format is described in engine/layout/LayoutFormat.md. The command
// line is declared through CLI11; a bad one gives one line naming the cause and status 2.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/layout/LayoutSource.h"
#include "engine/platform/AtomicFile.h"

namespace {

constexpr const char* kFooter =
    "Compiles a layout source (JSON) into the binary layout file the game loads.\n"
    "A problem in the source is reported with its place, e.g.\n"
    "  root/children[2]/position: expected [x, y]\n"
    "and nothing is written. Exit status: 0 done, 1 bad source or write failure,\n"
    "2 bad arguments or unreadable source.";

struct Arguments {
    enum class Outcome { Compile, Help, Error };
    Outcome outcome = Outcome::Compile;
    std::string source, output;
    std::string error;  // why the arguments were refused
    std::string help;   // the text of --help
};

void declare(CLI::App& app, Arguments& arguments) {
    app.get_formatter()->label("Usage", "usage");
    app.footer(kFooter);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "this text");
    app.add_option("SOURCE.layout.json", arguments.source, "the layout source")->type_name("");
    app.add_option("-o", arguments.output, "the binary layout file to write")->type_name("OUT.csb");
    // Unknown options and further words are kept, to be named in the error.
    app.allow_extras();
}

Arguments refused(std::string error) {
    Arguments arguments;
    arguments.outcome = Arguments::Outcome::Error;
    arguments.error = std::move(error);
    return arguments;
}

// An argument that looks like an option, a second source, or "-o" last, is unexpected, as is
// the word "--" (CLI11 would take it as the end of the options); --help wins over them. CLI11's
// own errors are reported as they are.
Arguments parse(const std::vector<std::string>& args) {
    auto given = [&](const char* word) { return std::find(args.begin(), args.end(), word) != args.end(); };
    const bool help = given("-h") || given("--help");
    if (!help && given("--")) return refused("unexpected argument \"--\"");
    if (!help && !args.empty() && args.back() == "-o") return refused("unexpected argument \"-o\"");
    Arguments arguments;
    try {
        CLI::App app("", "gyrolume-csbc");
        declare(app, arguments);
        try {
            // CLI11 takes the words last first.
            std::vector<std::string> reversed(args.rbegin(), args.rend());
            app.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            arguments.outcome = Arguments::Outcome::Help;
            arguments.help = app.help();
            return arguments;
        }
        if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
            return refused("unexpected argument \"" + extras.front() + "\"");
    } catch (const CLI::Error& error) {
        return refused(error.what());
    }
    if (arguments.source.empty()) return refused("no source named (SOURCE.layout.json)");
    if (arguments.output.empty()) return refused("no output named (-o OUT.csb)");
    return arguments;
}

int compile(const std::string& source, const std::string& output) {
    std::string text;
    if (!gx::readWholeFile(source, text)) {
        std::fprintf(stderr, "gyrolume-csbc: cannot read \"%s\"\n", source.c_str());
        return 2;
    }
    std::string error;
    const std::vector<uint8_t> bytes = gx::compileLayoutSource(text, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "gyrolume-csbc: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    if (!gx::writeFileAtomically(output, std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "gyrolume-csbc: cannot write \"%s\"\n", output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse({argv + 1, argv + argc});
    switch (arguments.outcome) {
        case Arguments::Outcome::Help: std::fputs(arguments.help.c_str(), stdout); return 0;
        case Arguments::Outcome::Error: std::fprintf(stderr, "gyrolume-csbc: %s\n", arguments.error.c_str()); return 2;
        case Arguments::Outcome::Compile: break;
    }
    return compile(arguments.source, arguments.output);
}
