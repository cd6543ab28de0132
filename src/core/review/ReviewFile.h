#pragma once

#include "review/CellReview.h"

#include <string>

namespace valto {

// A saved review: a small JSON file beside the picture, NAME.review.json
// for NAME.bmp, holding the picture file's SHA-256, the magnification of
// the analysis and the corrections by object:
// {"review": 1, "file": "bccd-001.bmp", "sha256": "9f86...", "magnification": 1000,
//  "corrections": [{"object": "cell", "number": 12, "excluded": true},
//                  {"object": "cell", "number": 3, "cells": 2, "shape": 1,
//                   "size": "normal", "haemoglobin": "normal"}]}
// Keys left out take their defaults (not excluded, one cell, the machine's
// classes).
struct ReviewFile {
    std::string file;  // the picture's file name, without its folder
    std::string sha256;  // of the picture file's bytes, 64 lower-case hex digits
    int magnification = 0;
    CellReview review;
};

// The review file of a picture: its folder, its name without the suffix,
// ".review.json" ("/img/bccd-001.bmp" -> "/img/bccd-001.review.json").
std::string ReviewPathFor(const std::string& picturePath);

// The SHA-256 of a file's bytes in lower-case hex. A file that cannot be
// read throws valto::Error naming it.
std::string FileSha256(const std::string& path);

// Reads a review file. A file that cannot be read, bad JSON, a document that
// is not a review, a key of the wrong type or an unknown object kind or
// class throws valto::Error: one line naming the file and the reason.
ReviewFile ReadReviewFile(const std::string& path);

// Writes a review file whole or not at all.
void WriteReviewFile(const std::string& path, const ReviewFile& review);

// Refuses a review made for another picture (its checksum is not the
// file's) or at another magnification (its objects were counted with
// another scale): valto::Error naming the review file.
void CheckReviewFitsPicture(const std::string& reviewPath, const ReviewFile& review, const std::string& picturePath,
                            int magnification);

}  // namespace valto
