// COM's apartment for the GUI thread, entered when a feature first needs it, not at start-up,
// where it cost time before the hot key was answered; left when the program ends.
#pragma once

namespace tarbelo {

// Idempotent; true when the thread is in a single-threaded apartment.
bool EnterComApartment();

}  // namespace tarbelo
