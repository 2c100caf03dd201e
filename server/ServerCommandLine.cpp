#include "ServerCommandLine.h"

// Sections: values (what each option takes), declaration (every option once), parse and help.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

namespace gyrolume_server {

namespace {

// --- values ---------------------------------------------------------------------------------

// Throws the reason a value is refused; the parse reports it as the error.
[[noreturn]] void refuse(const std::string& reason) { throw CLI::ValidationError(reason); }

// HOST:PORT, the port a number up to 65535 (0 picks a free one).
void setListen(const std::string& text, Options& options) {
    const std::size_t colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (colon == 0 || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) > 65535)
        refuse("bad --listen value: " + text);
    options.host = text.substr(0, colon);
    options.port = std::stoi(port);
}

// The first line of the file, without the spaces around it; refused when there is none.
std::string keyOf(const std::string& file) {
    std::ifstream in(file);
    std::string key;
    if (in) std::getline(in, key);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front()))) key.erase(0, 1);
    if (key.empty()) refuse("cannot read an API key from " + file);
    return key;
}

// The folder, refused with the reason when it cannot be served under /play/.
std::filesystem::path siteFolder(const std::string& text) {
    std::filesystem::path folder = text;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) refuse("--web " + text + ": not a folder");
    // The same check as serving it: a page that would answer 404 is no page.
    if (resolveInside(folder, kSiteIndex).empty()) refuse("--web " + text + ": no index.html in it");
    return folder;
}

// --- declaration ----------------------------------------------------------------------------

// An option with one value, set by `set` (which refuses a value it does not take).
void addValue(CLI::App& app, const std::string& name, const std::string& valueName, const std::string& description,
              const std::function<void(const std::string&)>& set) {
    app.add_option_function<std::string>(name, set, description)->type_name(valueName);
}

void declareOptions(CLI::App& app, Options& o, const std::string& dataDir) {
    using Text = const std::string&;
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Declared first, so that its callback ("--help=...") runs before any other.
    app.set_help_flag();
    app.add_flag_callback(
        "--help", [] { throw CLI::CallForHelp(); }, "this text");
    addValue(app, "--listen", "HOST:PORT", "address to listen on (default 127.0.0.1:8642; port 0 picks a free one)",
             [&o](Text v) { setListen(v, o); });
    addValue(app, "--data", "DIR", "data folder: apps/<id>.json and upload/ (default " + dataDir + ")",
             [&o](Text v) { o.dataDir = v; });
    addValue(app, "--api-key-file", "FILE", "file holding the API key (default: the key of the build settings)",
             [&o](Text v) { o.apiKey = keyOf(v); });
    addValue(app, "--web", "DIR", "serve the game's browser build from DIR under /play/ (DIR/index.html is /play/)",
             [&o](Text v) { o.webDir = siteFolder(v); });
}

// --- parse and help -------------------------------------------------------------------------

constexpr const char* kName = "gyrolume-server";

// The app as both parse and help build it; "usage" as the first line has always said it.
void describe(CLI::App& app) {
    app.get_formatter()->label("Usage", "usage");
    app.get_formatter()->column_width(24);
    // Unknown options and other words are kept, to be named in the error.
    app.allow_extras();
}

// The option given last without the value it takes, or "" when there is none.
std::string valueMissing(const CLI::App& app, const std::vector<std::string>& args) {
    if (args.empty()) return "";
    const CLI::Option* option = app.get_option_no_throw(args.back());
    return option && option->get_items_expected_max() > 0 ? args.back() : "";
}

ServerCommandLine failure(std::string error) {
    ServerCommandLine c;
    c.outcome = ServerCommandLine::Outcome::Error;
    c.error = std::move(error);
    return c;
}

}  // namespace

ServerCommandLine ServerCommandLine::parse(const std::vector<std::string>& args, Options defaults) {
    ServerCommandLine result;
    result.options = std::move(defaults);
    // Whatever else the line holds, even an option without its value.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        result.outcome = Outcome::Help;
        return result;
    }
    try {
        CLI::App app("", kName);
        describe(app);
        declareOptions(app, result.options, "");
        if (const std::string incomplete = valueMissing(app, args); !incomplete.empty())
            return failure("unknown or incomplete option: " + incomplete);
        // CLI11 takes the words last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
            return failure("unknown or incomplete option: " + extras.front());
    } catch (const CLI::CallForHelp&) {
        result.outcome = Outcome::Help;
    } catch (const CLI::Error& error) {
        return failure(error.what());
    }
    return result;
}

std::string ServerCommandLine::help(const std::string& dataDir) {
    Options unused;
    CLI::App app("", kName);
    describe(app);
    declareOptions(app, unused, dataDir);
    return app.help();
}

}  // namespace gyrolume_server
