/*
 * Gives programs the initialisation call they expect; it does nothing.
 */
#include "platform/shell.h"

void InitCommonControls() { }
