/*
 * Ties each command word of valto-cli to its one-line summary, its help text and the function that
 * runs it, in one table that is built once and then only read. The table parses nothing: a run
 * function gets the words after the command's name and splits them itself, as RunHistogram does
 * through ParseArguments. The usage texts are plain data that no code here compares with the
 * options a run function takes. An option added, renamed or dropped there therefore needs the same
 * change here, as "--filter" stands both in the histogram entry and in RunHistogram.
 */
#include "Command.h"

namespace valto::cli {

// Hands out the same table on every call. It is a static local, so it is built on the first call,
// and the language makes that first construction happen once even when several threads arrive
// together. Code that runs during the start of the program can call this too, without depending on
// the order in which source files set up their globals. The name, summary and usage of an entry
// are string_views, which own no text: they may point at literals, as here, but a view of a
// temporary std::string would dangle as soon as the table was built.
const std::vector<Command>& Commands()
{
    // Entries fill Command by position: name, summary, usage, run. The two middle fields have the
    // same type, so swapping them would still compile. An entry that stops after usage also
    // compiles and leaves run null, which the struct allows; all twelve here set it. Adjacent
    // literals are joined with nothing between them, so a help line ends only where "\n" is
    // written: the pieces "| " and "\"Años\",\n" of prediagnose print on the line begun before
    // them. The vector keeps the order written, apply first and batch last, and nothing in it
    // rejects a name entered twice.
    static const std::vector<Command> commands = {
        {"apply", "run one image operation of the main window",
         "valto-cli apply ACTION [--value V]... [--ee FILE] [--seed N] IN.bmp OUT.bmp\n"
         "  ACTION  the main-window action name of the operation (EfectosBrillo, FiltrosMediana, ...)\n"
         "  --value V  one parameter, in the order the dialogs ask them, in its own unit\n"
         "  --ee FILE  the structuring element of the morphology actions\n"
         "  --seed N   the state of the random generator at the start (noise actions)\n"
         "Prints {\"action\": ACTION, \"width\": W, \"height\": H}.",
         RunApply},
        {"histogram", "the grey histogram of a picture, filtered",
         "valto-cli histogram [--filter mean:N | median:N | alpha:A]... IN.bmp\n"
         "  --filter  one filter of the histogram, applied in the order given: the mean or the median\n"
         "            of a window of 2N + 1 bins (N within 0..127), or the constant filter of alpha A\n"
         "            (within 0.0..1.0, in thousandths)\n"
         "Prints {\"bins\": [...], \"largest\": N, \"lowest\": N, \"maxima\": [...], \"minima\": [...]}.",
         RunHistogram},
        {"segment", "threshold segmentation by recognition",
         "valto-cli segment IN.bmp OUT.bmp\nPrints {\"classes\": [...], \"minima\": [...]}.", RunSegment},
        {"objects", "binarise, label or outline the objects of one grey class",
         "valto-cli objects (binarize|label|contour) --class C IN.bmp OUT.bmp\nPrints {\"lastLabel\": N}.", RunObjects},
        {"measure", "shape, size and hole ratio of a contour image",
         "valto-cli measure IN.bmp\n"
         "Prints {\"shape\": CODE, \"size\": N, \"sizeAll\": N, \"holeRatio\": R}.",
         RunMeasure},
        {"analyze", "the image analysis of a smear picture",
         "valto-cli analyze --magnification M [--ee-dir DIR] IN.bmp\n"
         "valto-cli analyze --magnification M [--ee-dir DIR] --review REVIEW.json IN.bmp\n"
         "  --magnification M  the microscope magnification of the picture (a positive whole number)\n"
         "  --ee-dir DIR       the folder of the six predesigned structuring-element files\n"
         "                     (default: the current folder, where the desktop program looks)\n"
         "  --review FILE      the corrections the desktop's cell review saved for this picture;\n"
         "                     the answer gains \"verified\": {\"counts\", \"verdict\", \"message\",\n"
         "                     \"corrections\"}\n"
         "Starts from the prototype table of program start.\n"
         "Prints {\"verdict\": CODE, \"message\": \"Es ...\", \"report\": TEXT, \"classes\": [...],\n"
         "        \"counts\": {\"circular\": N, ..., \"nucleated\": N}, \"nucleoli\": [...]}.",
         RunAnalyze},
        {"nuclei", "the nuclei count of a smear picture",
         "valto-cli nuclei --magnification M [--ee-dir DIR] IN.bmp\n"
         "  --magnification M  the microscope magnification (800, 1260 and 2000 have elements of their\n"
         "                     own; any other whole number uses those for 800)\n"
         "  --ee-dir DIR       the folder of the six predesigned structuring-element files\n"
         "Prints {\"text\": TEXT}, or {\"text\": null} when fewer than three grey classes are found.",
         RunNuclei},
        {"classify", "the image pattern classifier on ten counts",
         "valto-cli classify --counts C0,C1,...,C9 [--nucleoli V1,V2,...] [--repeat K]\n"
         "  --counts    circular, elliptic, 'corcholata', normal size, big, small, normal haemoglobin,\n"
         "              full, empty and nucleated cells: ten whole numbers of 0 or more\n"
         "  --nucleoli  the nucleolus value of each nucleated cell (as many values as C9)\n"
         "  --repeat K  classify K times in a row (default 1), learning from each run\n"
         "Starts from the prototype table of program start.\n"
         "Prints {\"verdicts\": [CODE, ...], \"messages\": [\"Es ...\", ...], \"supervision\": CLASS}.",
         RunClassify},
        {"prediagnose", "the clinical-history, laboratory and final prediagnosis of one record",
         "valto-cli prediagnose RECORD.json\n"
         "  RECORD.json  {\"sex\": 0 | 1 | null, \"ageText\": \"18\", \"ageUnit\": \"Días\" | \"Semanas\" | \"Meses\" "
         "| "
         "\"Años\",\n"
         "               \"checks\": {\"PadePalidoChk\": true, ...}, \"lab\": {\"EditHemoglobina\": \"13.5\", ...},\n"
         "               \"imageVerdict\": 0, \"boxes\": {\"BoxImag\": true, \"BoxHC\": true, \"BoxEL\": true}}\n"
         "  Every key may be left out: no sex chosen, \"18\" \"Años\", boxes unticked, edits empty, image verdict 0.\n"
         "  Laboratory texts use \".\" as the decimal separator.\n"
         "Prints {\"band\": B, \"historyText\": TEXT, \"historyVerdict\": H, \"lab\": {\"values\": {...}, \"states\": "
         "{...}},\n"
         "        \"labVerdict\": L, \"final\": {\"byHand\": TEXT, \"wizard\": TEXT}}.",
         RunPrediagnose},
        {"records", "list, show, add, delete, export and copy the patient records and their analyses",
         "valto-cli records [--db STORE] list | show ID | add RECORD.json | delete ID | export [--csv] | analyses ID\n"
         "valto-cli records copy --from STORE --to STORE\n"
         "  --db STORE  the database file, or a server database postgresql://USER@HOST:PORT/DBNAME\n"
         "              (password from ~/.pgpass or PGPASSWORD; ?sslmode=... as libpq takes it);\n"
         "              without it, the store the desktop program uses\n"
         "  list            prints {\"ids\": [ID, ...]} in ID order\n"
         "  show ID         the record whose ID is exactly ID: {\"record\": {FIELD: VALUE, ...}} or {\"record\": "
         "null}\n"
         "  add RECORD.json appends one record of field names and values (missing fields empty, 0 or false;\n"
         "                  \"\" is an empty field of any kind); a duplicate ID is refused. Prints {\"added\": ID}\n"
         "  delete ID       deletes the records whose ID is exactly ID. Prints {\"deleted\": N}\n"
         "  export [--csv]  prints {\"records\": [...]} in ID order, or CSV with a header of the 103 field names\n"
         "  analyses ID     the analyses kept for the patient, in the order they were made: {\"analyses\": "
         "[{\"file\":\n"
         "                  NAME, \"sha256\": HEX, \"magnification\": M, \"date\": ISO-8601, \"counts\": {...},\n"
         "                  \"nucleoli\": [...], \"verdict\": CODE, \"message\": TEXT, \"verified\": null | {...},\n"
         "                  \"version\": V}, ...]}\n"
         "  copy            copies every record and analysis of one store into another in one transaction; a\n"
         "                  target that holds any of the IDs is refused and nothing copied. Prints {\"copied\": N}",
         RunRecords},
        {"report", "the prediagnosis report of a patient as PDF",
         "valto-cli report [--db STORE] ID -o OUT.pdf\n"
         "  --db STORE  the database file or postgresql:// URI; without it, the one the desktop program uses\n"
         "  -o OUT.pdf  the report: identity, the three prediagnoses, the laboratory values, each stored\n"
         "              analysis, the final prediagnosis (A4, Spanish), written whole or not at all\n"
         "An ID that is not in the store, or an OUT that cannot be written, is exit 2 and no file.\n"
         "Prints {\"report\": OUT, \"analyses\": N}.",
         RunReport},
        {"batch", "the image analysis of many smears, with tables, samples, overlays and an index page",
         "valto-cli batch --magnification M [--ee-dir DIR] [--jobs N] [--csv FILE] [--cells FILE]\n"
         "                [--overlays DIR] [--sample-by folder|prefix] [--samples FILE] [--html FILE]\n"
         "                [--min-cells N] IMAGE_OR_FOLDER...\n"
         "  Analyses every image given and every picture file (.bmp, .png, .jpg, .jpeg, .tif, .tiff) of\n"
         "  every folder given (not its subfolders, sorted by name), each on its own with the prototype\n"
         "  table of program start, so that the answers depend neither on the order nor on --jobs.\n"
         "  --magnification M  the microscope magnification of every image (a positive whole number)\n"
         "  --ee-dir DIR       the folder of the six predesigned structuring elements\n"
         "  --jobs N           images analysed at once (default: every core)\n"
         "  --csv FILE         one row per image: file, verdict, message, the ten counts, error, analysable,\n"
         "                     flags, width, height, greyClasses, magnification, version\n"
         "  --cells FILE       one row per measured object: its box, area, shape, size, hole ratio, outcome\n"
         "  --overlays DIR     DIR/NAME.overlay.png: each smear with its objects framed and numbered by\n"
         "                     outcome, a legend and the verdict\n"
         "  --sample-by folder|prefix  the fields of one sample: one folder's images, or the file names up\n"
         "                     to their last - or _; each sample's analysable fields are pooled and\n"
         "                     classified once\n"
         "  --samples FILE     one row per sample: sample, fields, cells, verdict, message, the ten counts,\n"
         "                     flags\n"
         "  --html FILE        an index page of samples and images with the overlays' thumbnails\n"
         "  --min-cells N      accepted cells below which a field or sample is flagged few-cells (100)\n"
         "Flags: no-cells, few-cells, grey-classes (not three), giant-object (over half the picture),\n"
         "many-rejected (over half the objects clear of the border too small or too large), missing-element;\n"
         "all but few-cells and grey-classes make a field not analysable. Every output is checked before\n"
         "any work (exit status 2). Progress goes to standard error; an image that cannot be read or\n"
         "analysed is reported there and in the answer, and the batch goes on (exit status 1).\n"
         "Prints {\"run\": {...}, \"images\": [{\"file\": PATH, \"verdict\": CODE, \"message\": TEXT,\n"
         "\"counts\": {...}, \"error\": null | TEXT, \"analysable\": B, \"flags\": TEXT, ...}, ...],\n"
         "\"samples\": [...]} in the order given.",
         RunBatch},
    };
    // The reference stays good after the return because the table has static storage; with an
    // ordinary local it would dangle here. Callers share the one const vector, so they can keep a
    // reference or a pointer to an entry without copying, and none can add or alter a command
    // through it.
    return commands;
}

}  // namespace valto::cli
