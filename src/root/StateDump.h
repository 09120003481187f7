// The JSON state dump of the headless runner.
#pragma once
#include <string>

namespace rw {

class TForm1;
class JsonWriter;

// Writes the whole observable state as one JSON object (UTF-8 texts).
std::string DumpState(TForm1& form, long frame);
// Pieces used by the dump and by w3dtool.
void DumpHeroes(JsonWriter& j, TForm1& form);
void DumpEvents(JsonWriter& j, TForm1& form);
// "runs" (live runs), "messages" (queued now), "messages_shown", "script_errors".
void DumpScripts(JsonWriter& j, TForm1& form);

}  // namespace rw
