#pragma once
#include <iosfwd>
#include <string>

namespace tv {

class Engine;

// Reads the scene table of the content folder (the engine description's) and installs the scene
// loader. False when the table itself cannot be read at all.
bool installContent(Engine& engine, std::string& error);

// Loads every scene of the table strictly and prints each fault; true when there are none.
bool validateContent(Engine& engine, std::ostream& out);

}  // namespace tv
