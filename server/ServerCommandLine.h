// The command line of gyrolume-server, declared through CLI11: each option once (its name, its
// value, its check and its help), CLI11 reading the line and formatting --help. A value follows
// its option ("--listen 127.0.0.1:0") or an "=" ("--listen=127.0.0.1:0"); a later option
// replaces an earlier one; --help wins over the rest. A value an option does not take, an unknown
// option or an option without its value gives one line naming it (the program prints it after
// "server: " and exits with status 2). Reads the key file and checks the site folder; nothing else.
#pragma once

#include <string>
#include <vector>

#include "ConfigServer.h"

namespace gyrolume_server {

struct ServerCommandLine {
    enum class Outcome { Serve, Help, Error };

    // Reads the arguments after the program name into a copy of `defaults`.
    static ServerCommandLine parse(const std::vector<std::string>& args, Options defaults);
    // The text of --help, naming `dataDir` as the default data folder.
    static std::string help(const std::string& dataDir);

    Outcome outcome = Outcome::Serve;
    Options options;
    // Why the arguments were refused (Outcome::Error).
    std::string error;
};

}  // namespace gyrolume_server
