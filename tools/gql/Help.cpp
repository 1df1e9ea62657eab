/*
 * Holds the texts gql prints about itself: for the program and for each subcommand a HelpText of
 * name, one-line usage and full help, all constant data. The usage strings end without a newline
 * and the help strings end with one, so whoever prints them must treat the two differently.
 * Including Help.h matters for linking: its extern declarations give these const objects external
 * linkage, which a const at namespace scope lacks by default.
 */
#include "gql/Help.h"

namespace gq::gql {

// The values fill name, usage and help in that order, and adjacent string literals join into one.
// The comma after the usage string keeps the two texts apart: without it the usage would run into
// the help and the third pointer would be null. A new subcommand needs its line here, its word in
// the usage list and a HelpText of its own.
const HelpText kGqlHelp = {
    "gql", "usage: gql new|make|check|map|show|export|site ... (gql --help tells more)",
    "usage: gql COMMAND [ARGUMENTS]\n"
    "\n"
    "The story author's tool for Glimmerquill: start a story, make its pages\n"
    "from text art, check that it reads, map it, look at its pages.\n"
    "\n"
    "  new STORY          write the descriptor of a new story\n"
    "  make INPUT PAGE    make a page from ANSI art, BIN, XBin or text\n"
    "  check [STORY]      read a story as the viewer does and say what is wrong\n"
    "  map STORY          draw the story's tree (--dot for Graphviz)\n"
    "  show PAGE...       print pages as the viewer shows them (--raw: as ANSI art)\n"
    "  export PAGE OUT    draw a page as a PNG or GIF picture (--sheet: a whole story)\n"
    "  site FOLDER OUT    publish the stories as a static web site\n"
    "\n"
    "Example:\n"
    "  gql new CASTLE && gql make castle.ans C.GQL && gql check CASTLE\n"
    "\n"
    "gql COMMAND --help tells more of each; --version gives the version.\n"};

// The limits and defaults told here are kept by newStory and storyNameProblem, so both change
// together. For gql new castle without options, newStory takes the first letter in capitals, C,
// and the suffix .GQL, which gives C.GQL. A word given with --letter goes into the descriptor
// whole, though its first character alone names the pages.
const HelpText kNewHelp = {
    "new", "usage: gql new STORY [--letter A] [--suffix .GQL] [--force]",
    "usage: gql new STORY [--letter A] [--suffix .GQL] [--force]\n"
    "\n"
    "Writes the descriptor of the story STORY: the file STORY. followed by the\n"
    "byte FFh, holding the page letter and the page suffix on two lines. STORY\n"
    "is the name the reader types at the menu: at most 8 characters, no dot,\n"
    "none of \"+,:;<=>[]|*?; it may follow a folder (stories/CASTLE).\n"
    "\n"
    "  --letter A     the first character of every page name (the default: the\n"
    "                 story's first letter); a word may be given, its first\n"
    "                 character counts\n"
    "  --suffix .GQL  what follows the key in every page name (the default .GQL)\n"
    "  --force        replace the story's descriptor when there is one\n"
    "\n"
    "The first page is then the letter and the suffix (C.GQL); key 2 on it\n"
    "leads to C2.GQL, key 3 there to C23.GQL, and so on.\n"
    "\n"
    "Example:\n"
    "  gql new CASTLE --letter C\n"};

// A page is 80 columns by 25 rows at two bytes a cell, so 4,000 bytes, and a BIN row of 80 cells
// is 160. The order of the format rules is that of chooseKind in MakePage.cpp, and the width rule
// is that of makePage: --width, then the record's width, then 80. With --offset 10 the page keeps
// rows 10 to 34, counted from 0. A change to either function has to be told here too.
const HelpText kMakeHelp = {
    "make", "usage: gql make INPUT OUTPUT.GQL [--format F] [--offset ROW] [--width N] [--colors FG,BG] [--encoding E]",
    "usage: gql make INPUT OUTPUT.GQL [--format F] [--offset ROW] [--width N]\n"
    "                [--colors FG,BG] [--encoding utf8|cp437]\n"
    "\n"
    "Makes a page (a 4,000-byte screen image) from art drawn in any text-art\n"
    "editor, or from plain text. INPUT - reads standard input.\n"
    "\n"
    "  .ANS  ANSI art: code page 437 with the escapes editors write (cursor\n"
    "        moves, save and restore, erase, colours, bold as bright, blink),\n"
    "        drawn as DOS draws it: writing column 80 goes to the next row, so\n"
    "        a line end after a full row leaves an empty row; a CR without LF\n"
    "        is skipped. A SAUCE record gives the width, iCE colours and where\n"
    "        the art ends (a 1Ah before that is a glyph) and is never drawn.\n"
    "        Without a record, 1Ah ends the art, and art whose bytes are UTF-8\n"
    "        is read as UTF-8\n"
    "  .BIN  character and attribute pairs, 160 bytes a row\n"
    "  .XB   XBin, plain or compressed (its own font or palette is not kept)\n"
    "  .TXT  plain text, UTF-8 or code page 437, lines not wrapped (text that\n"
    "        holds escape sequences is read as ANSI art)\n"
    "\n"
    "The format is what a SAUCE record says, else the file's first bytes (an\n"
    "XBin header), else its name; a file that is none of them and not text\n"
    "(a program, a sound, a picture) is refused unless --format says.\n"
    "\n"
    "  --format F       ansi, bin, xbin or text, whatever the file says\n"
    "  --offset ROW     skip ROW rows of taller art: the page keeps the 25 after\n"
    "  --width N        the art's width: ANSI lines wrap there, BIN rows end\n"
    "                   there (the default: SAUCE's, or 80); past 80 is cut\n"
    "  --colors FG,BG   the colours of text: FG 0 to 15 (16 to 31 blink),\n"
    "                   BG 0 to 7 (8 to 15 the viewer shows blinking); the\n"
    "                   default 7,0; the whole page takes BG\n"
    "  --encoding E     read text and ANSI art as utf8 or cp437 (the default:\n"
    "                   UTF-8 when the bytes are UTF-8)\n"
    "\n"
    "Art larger than 80x25 is cut, smaller is filled with blanks in grey on\n"
    "black. Whatever is lost is said on standard error: rows or columns cut,\n"
    "bright backgrounds (the viewer blinks them), a font of its own.\n"
    "\n"
    "Examples:\n"
    "  gql make hall.ans C2.GQL\n"
    "  gql make --colors 14,1 notice.txt C21.GQL\n"};

// A file name holds eight characters before the dot, and the page letter takes the first. Seven
// choices therefore still fit, as in C1111111, and the eighth makes the key of nine characters
// that cannot be opened.
const HelpText kCheckHelp = {
    "check", "usage: gql check [STORY | FOLDER]",
    "usage: gql check [STORY | FOLDER]\n"
    "\n"
    "Reads the story's descriptor as the viewer does and walks every page the\n"
    "keys 1 to 9 reach from its first page. Says how many pages are reached,\n"
    "which are dead ends, which files of the story's naming no path reaches,\n"
    "which names the viewer can never open (a key of nine characters), and\n"
    "which pages it would show wrongly or not at all. With no STORY, or a\n"
    "folder, it checks every story of the folder and its intro picture.\n"
    "\n"
    "Exit status 0 when the story can be read from its first page, 1 when not.\n"
    "\n"
    "Examples:\n"
    "  gql check CASTLE\n"
    "  gql check ~/stories\n"};

// A branch counts as missing only below the highest choice: when keys 1 and 3 lead on and 2 does
// not, 2 is marked, while 4 to 9 are not. The first line of the help repeats the usage string, so
// an option added to one belongs in the other.
const HelpText kMapHelp = {
    "map", "usage: gql map STORY [--dot]",
    "usage: gql map STORY [--dot]\n"
    "\n"
    "Draws the story's tree as an outline: each page under the page it is\n"
    "reached from, after the key that leads to it. Dead ends, missing branches\n"
    "(a key below a page's highest choice that leads nowhere) and pages the\n"
    "viewer cannot show are marked.\n"
    "\n"
    "  --dot   the tree as a Graphviz graph instead\n"
    "\n"
    "Examples:\n"
    "  gql map CASTLE\n"
    "  gql map CASTLE --dot | dot -Tsvg > castle.svg\n"};

// The usage gives --raw a single page, because the art goes to standard output and a SAUCE record
// closes one file. The second example writes hall.ans, the name gql make reads in its first
// example, so the two show the way there and back.
const HelpText kShowHelp = {
    "show", "usage: gql show PAGE.GQL... | gql show --raw PAGE.GQL",
    "usage: gql show PAGE.GQL...\n"
    "       gql show --raw PAGE.GQL > PAGE.ANS\n"
    "\n"
    "Prints pages to the terminal as the viewer shows them: its glyphs and\n"
    "colours, as many colours as the terminal has.\n"
    "\n"
    "  --raw   write the page as ANSI art (code page 437, with a SAUCE record)\n"
    "          to open in a text-art editor again; gql make turns it back\n"
    "          into the same page\n"
    "\n"
    "Examples:\n"
    "  gql show C.GQL C2.GQL\n"
    "  gql show --raw C2.GQL > hall.ans\n"};

// The size follows from the cells: 80 columns of 9 pixels give 720 and 25 rows of 16 give 400.
// With --8px the width is 640 instead, and --scale 2 makes 1440x800 of the usual size. A font
// needs 256 glyphs because a cell's character is one byte.
const HelpText kExportHelp = {
    "export", "usage: gql export PAGE.GQL OUT.png|OUT.gif [options] | gql export STORY --sheet OUT.png",
    "usage: gql export PAGE.GQL OUT.png [--scale N] [--font FILE] [--8px] [--aspect] [--still]\n"
    "       gql export STORY --sheet OUT.png [the same options]\n"
    "\n"
    "Draws a page as a picture with the PC's font and cells: 9x16 pixels a\n"
    "cell, 720x400 for the screen, the sixteen CGA colours. A page with\n"
    "blinking cells animates the two blink phases at the PC's rate when the\n"
    "file is named .gif; a .png holds one phase.\n"
    "\n"
    "  --sheet OUT   every page the story's keys reach, in one picture, each\n"
    "                page's key under it\n"
    "  --scale N     each pixel N times (1 to 16)\n"
    "  --font FILE   another PSF font of 256 glyphs, 16 pixels high\n"
    "  --8px         cells 8 pixels wide\n"
    "  --aspect      stretched to 4:3, as the PC's monitor showed it\n"
    "  --still       one frame, even when something blinks\n"
    "\n"
    "Examples:\n"
    "  gql export L.GQL lighthouse.png --scale 2\n"
    "  gql export L111.GQL ending.gif\n"
    "  gql export LANTERN --sheet lantern.png\n"};

// A page's key is the story's letter and then the choices made, so l23.html is reached by key 2 on
// the first page and key 3 on the next. The scale is an upper limit: with --scale 3 a picture
// shows at 3, 2 or 1 times its size, whichever is the largest that fits.
const HelpText kSiteHelp = {
    "site", "usage: gql site FOLDER|STORY OUT [--scale N] [--title TEXT]",
    "usage: gql site FOLDER OUT [--scale N] [--title TEXT]\n"
    "       gql site STORY OUT [the same options]\n"
    "\n"
    "Writes a static web site that reads like the viewer: the intro, the menu\n"
    "and one HTML page for every page the keys reach of every story the menu\n"
    "of FOLDER lists (or of STORY alone). Each page is named by its key\n"
    "(lantern/l23.html); its picture is drawn as gql export draws it, a GIF\n"
    "where cells blink. Every key that leads somewhere is a link, so the site\n"
    "reads without JavaScript; with it the keys work as in the viewer. Any\n"
    "static web host serves OUT as it is; so does a browser from the disk.\n"
    "OUT is made when missing; it must be empty or a site written before,\n"
    "whose files are then replaced. The same stories give the same bytes.\n"
    "\n"
    "  --scale N     show the pictures at most N times their size (1 to 16,\n"
    "                the default 2), by whole steps down to fit the screen\n"
    "  --title TEXT  the site's name in every page title (Glimmerquill)\n"
    "\n"
    "Examples:\n"
    "  gql site . site && xdg-open site/index.html\n"
    "  gql site LANTERN lantern-site --scale 3\n"};

}  // namespace gq::gql
