#pragma once

#include <string>
#include <vector>

namespace valto {

// What the C libraries behind Qt's picture readers say while one picture is
// decoded on this thread: Qt's warnings (libjpeg's "Corrupt JPEG data: ..."
// come this way) and libtiff's errors, which would otherwise go straight to
// standard error as lines of their own ("foo: Invalid tile byte count ...")
// and cut a batch's progress lines in half. While an object of this class
// lives, those messages of its thread are kept in it and printed nowhere;
// other threads, and this one before and after, print as before. libtiff's
// warnings (tags it does not know, common in camera files) are dropped while
// a picture is decoded: they never mean damage.
class DecoderMessages {
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    // Qt's warnings and criticals, in the order they came, each on one line.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // libtiff's errors, in order, without the module libtiff names.
    const std::vector<std::string>& TiffErrors() const { return tiffErrors_; }

    // Called by the handlers.
    void AddWarning(std::string text) { warnings_.push_back(std::move(text)); }
    void AddTiffError(std::string text) { tiffErrors_.push_back(std::move(text)); }

private:
    DecoderMessages* outer_;
    std::vector<std::string> warnings_;
    std::vector<std::string> tiffErrors_;
};

// One line of what a library said: line breaks and control characters
// become spaces, runs of spaces one, and ends are trimmed.
std::string OneLine(const std::string& text);

}  // namespace valto
