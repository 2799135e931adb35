#pragma once
#include <string>

// The program's folders in the user's home, by the XDG base-directory rules: a variable that
// is unset or empty gives the default under $HOME.
std::string config_folder();  // $XDG_CONFIG_HOME/varn, ~/.config/varn
std::string data_folder();    // $XDG_DATA_HOME/varn, ~/.local/share/varn
