/*
 * Writes the cards with an inline Python script run as a child process, passing the folder and the
 * count as its arguments.
 */
#include "many_cards.h"

#include "program_run.h"

bool writeManySmallCards(const std::string& folderWithSlash, int count) {
    // The folder already ends in a slash, so names are appended directly; %04d gives Karta0000,
    // Karta0001 and so on.
    const ProgramRun made = runProgram(
        {"python3", "-c",
         "import sys, zipfile\n"
         "for i in range(int(sys.argv[2])):\n"
         "    name = 'Karta%04d' % i\n"
         "    with zipfile.ZipFile(sys.argv[1] + name + '.krt', 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "        z.writestr(name + '.tbl', 'Mesto=Praha\\r\\n' * 20)\n"
         "        z.writestr(name + '.txt', 'Poznamka\\r\\n' * 20)\n",
         folderWithSlash, std::to_string(count)});
    return made.exitCode == 0;
}
