// `ovalmere skin make`: makes a skin into the device's skin folder.
#pragma once

// Runs `ovalmere skin ARGUMENTS...` (the arguments after "skin"). The exit status: 0 when
// the skin was made, 1 when it could not be, 2 for a bad command line.
int SkinCommand(int argc, char** argv);
