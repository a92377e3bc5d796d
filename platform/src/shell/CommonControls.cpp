// InitCommonControls: the platform has no common controls to register.
#include "platform/shell.h"

void InitCommonControls() { }
