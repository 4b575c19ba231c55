// How the program's sound streams present themselves to the sound server and its volume
// mixer: the program's name and icon, the role "music", and the CD stream's own name.
#pragma once

#include <string>

namespace tornello {

// Call first thing in main, before any thread starts and before any sound device opens: the
// sound server's client library reads the environment this sets. UTF-8 names.
void IdentifySoundStreams(const std::string& appName, const std::string& iconName);

// The name of the CD's stream: at once for a stream to a sound server, else the next time its
// sound device opens. UTF-8.
void NameCdStream(const std::string& streamName);

}  // namespace tornello
