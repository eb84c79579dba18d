/* Resource identifiers shared by resources/tarbelo.rc and the code; plain C for windres. */
#pragma once

#define TARBELO_IDI_PROGRAM 1
#define TARBELO_IDI_LOGO 2
/* The link fields' pointer is a cursor resource with a name, not a number. */
#define TARBELO_CURSOR_FINGER L"FINGER"
