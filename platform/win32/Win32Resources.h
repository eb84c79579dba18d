/* Resource identifiers shared by resources/tarbelo.rc and the code; plain C for windres. */
#pragma once

#define TARBELO_IDI_PROGRAM 1
