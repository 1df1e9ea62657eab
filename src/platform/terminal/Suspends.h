#pragma once

namespace gq::platform {

// Notes when the program comes back from a suspend (SIGTSTP): ncurses's own
// handler gives the terminal to the shell, and on the way back draws its own
// idea of the screen, blank; the picture must then be drawn again. Watching
// wraps the handler in place (ncurses's); it ends with the same handler back.
void watchSuspends();
void stopWatchingSuspends();
// Whether a suspend has ended since the last time this was asked.
bool resumedSinceAsked();

}  // namespace gq::platform
