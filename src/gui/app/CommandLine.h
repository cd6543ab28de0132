#pragma once

#include <QString>
#include <QStringList>

namespace valto {

// What `valto [OPTION] [FILE...]` asks for. The answers to --help and
// --version are printed before any window system is reached, so that they
// work without a display.
struct CommandLine {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    QStringList files;  // the pictures to open, in the order given
    QString message;  // the text to print for Help, Version and Error
};

// `arguments` without the program's name. Options come before the files;
// "--" ends them, so that a file whose name starts with "-" can be given.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace valto
