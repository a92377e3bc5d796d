/*
 * Runs the command through the shell with both outputs sent to files in the scratch folder, then
 * reads them back. The scratch path is not quoted, so it must hold no blanks.
 */
#include "OvalmereRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

CommandRun RunOvalmere(
    const std::string& arguments, const std::filesystem::path& scratch, const std::string& environment)
{
    std::string command = environment + " " + std::string(OVALMERE_COMMAND) + " " + arguments + " >"
        + (scratch / "out").string() + " 2>" + (scratch / "err").string();
    CommandRun run;
    int status = std::system(command.c_str());
    // -1 stands for a shell that did not exit normally, so it can't be mistaken for an exit
    // status.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadWholeFile(scratch / "out");
    run.Err = ReadWholeFile(scratch / "err");
    return run;
}
