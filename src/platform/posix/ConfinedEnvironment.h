#pragma once

namespace gq::platform {

// A confined run's environment comes from whoever connected: every variable
// from which ncurses or the C library would take a file's path is dropped
// before either reads it, so no file outside the folder is opened by the
// reader's choice. Locale variables that name a path go too (glibc joins the
// name to its locale folder, "../" and all); the terminal type is left to
// ncurses, which takes no name with a '/' in it.
void dropPathVariables();

}  // namespace gq::platform
