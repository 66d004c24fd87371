#pragma once
// The Windows API as the Windows branches include it: windows.h without the min and max
// macros (they would hide std::min and std::max) and without the parts nothing here uses.
// Elsewhere it includes nothing.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
