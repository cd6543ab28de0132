// valto-cli: the headless front end. It runs the same core routines as the
// desktop program and answers in one JSON object on standard output.
#include "Command.h"

#include "frame/Error.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::ostream& out)
{
    out << "Usage: valto-cli COMMAND [OPTIONS] [FILES]\n"
           "The headless front end of VALTO: it runs the desktop program's image\n"
           "commands without a window and answers in JSON.\n\nCommands:\n";
    for (const auto& command : valto::cli::Commands())
        out << "  " << command.name << std::string(12 - command.name.size(), ' ') << command.summary << '\n';
    out << "\n'valto-cli COMMAND --help' prints the usage of a command.\n"
           "Exit status: 0 success, 2 bad usage or unreadable input, 1 any other failure.\n";
}

int Run(const std::vector<std::string>& words)
{
    using namespace valto::cli;
    if (words.empty()) {
        std::cerr << "valto-cli: no command given (valto-cli --help lists them)\n";
        return 2;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    for (const auto& command : Commands()) {
        if (command.name != words[0])
            continue;
        const std::vector<std::string> rest(words.begin() + 1, words.end());
        for (const auto& word : rest) {
            if (word == "--")
                break;  // an ID or a file named "--help" after it
            if (word == "--help" || word == "-h") {
                std::cout << command.usage << '\n';
                return 0;
            }
        }
        if (!command.run) {
            std::cerr << "valto-cli: the command " << command.name << " is not available yet\n";
            return 2;
        }
        return command.run(rest, std::cout, std::cerr);
    }
    std::cerr << "valto-cli: unknown command '" << words[0] << "' (see valto-cli --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away (valto-cli ... | head -c 1) is a failure to
    // write standard output, reported as one, not a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> words(argv + 1, argv + argc);
    try {
        const int status = Run(words);
        // An answer that never reached its reader is a failure, even when the
        // command itself went well (a full disk, for one).
        if (!std::cout.flush()) {
            std::cerr << "valto-cli: standard output cannot be written\n";
            return 1;
        }
        return status;
    } catch (const valto::cli::UsageError& e) {
        // One line, whatever a file name in the text holds.
        std::cerr << "valto-cli: " << valto::PrintableName(e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "valto-cli: " << valto::PrintableName(e.what()) << '\n';
        return 1;
    } catch (...) {
        std::cerr << "valto-cli: unexpected failure\n";
        return 1;
    }
}
