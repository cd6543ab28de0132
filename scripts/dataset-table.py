#!/usr/bin/env python3
"""Runs valto-cli analyze on every smear of the shared datasets and prints
the README's tables: per image the grey classes, the red cells accepted by
shape, size and haemoglobin, the nucleated cells and the verdict, beside
the counts of the dataset's annotations; for the disease fields the verdict
beside the diagnosis.

  scripts/dataset-table.py [--cli build/release/valto-cli] [--datasets ../shared/datasets]

The magnification of each set is the one its documentation gives or implies
(datasets/README.md, section 5): Chula 1000 (the microscope's stated 1000x),
BCCD 2000 (the largest setting; its cells are larger still). The method is
run as it is; nothing is tuned to these images. A failed run stops the
script with the image's name.
"""
import argparse
import glob
import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

SETS = [
    # folder, magnification, title
    ("bccd", 2000, "BCCD (boxes; magnification 2000)"),
    ("chula-rbc-12", 1000, "Chula RBC-12 (points; magnification 1000)"),
    ("chula-rbc-diseases", 1000, "Chula RBC diseases (diagnosis only; magnification 1000)"),
]

VERDICTS = {0: "normal", 1: "other disease", 2: "megaloblastic", 4: "ferropenic"}


def analyse(cli, image, magnification):
    run = subprocess.run(
        [cli, "analyze", "--magnification", str(magnification), "--ee-dir", os.path.join(ROOT, "data", "ee"), image],
        capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("%s: valto-cli analyze failed with status %d: %s" % (image, run.returncode, run.stderr.strip()))
    # The desktop program's messages (a missing element file, say) change
    # the figures: pass them on.
    for line in run.stderr.splitlines():
        print("%s: %s" % (os.path.basename(image), line), file=sys.stderr)
    return json.loads(run.stdout)


def counts_cells(c):
    shape = "%d / %d / %d" % (c["circular"], c["elliptic"], c["corcholata"])
    size = "%d / %d / %d" % (c["small"], c["normalSize"], c["big"])
    haemoglobin = "%d / %d / %d" % (c["full"], c["normalHaemoglobin"], c["empty"])
    return shape, size, haemoglobin


def annotation(folder, truth):
    if folder == "bccd":
        n = truth["counts_not_touching_border"]
        return "%d / %d / %d" % (n["RBC"], n["WBC"], n["Platelets"])
    if folder == "chula-rbc-12":
        n = truth["counts_not_near_border"]
        total = sum(n.values())
        # The classes the analysis has a counter for, where the set labels them.
        named = [(k, n[k]) for k in ("Macrocyte", "Microcyte", "Hypochromia", "Ovalocyte", "Elliptocyte", "Teardrop")
                 if n.get(k)]
        return "%d labelled%s" % (total, "".join("; %s %d" % (k.lower(), v) for k, v in named))
    return truth["diagnosis"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "release", "valto-cli"))
    parser.add_argument("--datasets", default=os.path.join(ROOT, "..", "shared", "datasets"))
    args = parser.parse_args()

    for folder, magnification, title in SETS:
        images = sorted(glob.glob(os.path.join(args.datasets, folder, "*.bmp")))
        print("%s:\n" % title)
        if folder == "chula-rbc-diseases":
            print("| image | classes | accepted | shape circ/ellip/corch | size small/normal/big "
                  "| haemoglobin full/normal/empty | nucleated | verdict | diagnosis (its verdict) |")
            print("|---|---|---|---|---|---|---|---|---|")
        else:
            what = "annotated RBC / WBC / platelets (off the border)" if folder == "bccd" else \
                "annotation (off the border)"
            print("| image | classes | accepted | shape circ/ellip/corch | size small/normal/big "
                  "| haemoglobin full/normal/empty | nucleated | verdict | %s |" % what)
            print("|---|---|---|---|---|---|---|---|---|")
        for image in images:
            truth = json.load(open(image[:-4] + ".truth.json"))
            answer = analyse(args.cli, image, magnification)
            c = answer["counts"]
            shape, size, haemoglobin = counts_cells(c)
            verdict = "%d %s" % (answer["verdict"], VERDICTS.get(answer["verdict"], "?"))
            last = annotation(folder, truth)
            if folder == "chula-rbc-diseases":
                expected = truth["product_verdict_for_this_diagnosis"]
                last = "%s (%d %s)" % (truth["diagnosis"], expected["code"], expected["name"])
            classes = " ".join(str(g) for g in answer["classes"])
            accepted = c["small"] + c["normalSize"] + c["big"]
            print("| %s | %s | %d | %s | %s | %s | %d | %s | %s |" % (os.path.basename(image)[:-4], classes, accepted,
                                                                    shape, size, haemoglobin, c["nucleated"], verdict,
                                                                    last))
        print()


if __name__ == "__main__":
    main()
