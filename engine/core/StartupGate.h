#pragma once
// Background start-up work (loading a library, opening the sound output, a first web request)
// waits here until the game's first frame is on the screen: on a machine with few cores the
// first frame then has the processor to itself, and the services start right after it.
//
//   StartupGate::Hold hold;       // the app, for its start: closes the gate, opens it when it goes
//   StartupGate::Wait();          // a background thread, before its heavy work
//   StartupGate::Open();          // the app, after the first present
//
// The gate is open unless an app holds it, so code run without the game (tests, tools) never
// waits; a held gate opens by itself after a second, whatever happens to the first frame.
namespace cb::StartupGate {

void Close();
void Open();
// Returns at once when open; else when it opens, or after at most a second.
void Wait();

struct Hold {
    Hold() { Close(); }
    ~Hold() { Open(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

}  // namespace cb::StartupGate
