#pragma once
// Background start-up work (loading a library, opening the sound output, a first web request)
// waits here until the game's first frame is on the screen: on a machine with few cores the
// first frame then has the processor to itself, and the services start right after it.
//
//   StartupGate::Hold hold;           // the app, for its start: closes the gate, opens it when it goes
//   if (StartupGate::Wait()) ...      // a background thread, before its heavy work
//   StartupGate::Open();              // the app, once a frame is shown and another follows
//   StartupGate::Abandon();           // the app, when the run is over
//
// The gate is open unless an app holds it, so code run without the game (tests, tools) never
// waits; a held gate opens by itself after a second, whatever happens to the first frame. A run
// that ends before the gate opened (one frame, an early exit) abandons it: the waiters are told
// to leave their work undone, and so is anyone who comes to it later in that run, so the end of
// a run never waits for a library to load only to be closed again. An open gate stays open.
namespace cb::StartupGate {

void Close();
void Open();
void Abandon();
// Returns at once when open or abandoned; else when either happens, or after at most a second.
// False only when the run was abandoned: the work is not wanted any more.
bool Wait();
// True while an app holds the gate: its first frame is still being made.
bool IsClosed();

struct Hold {
    Hold() { Close(); }
    ~Hold() { Open(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

}  // namespace cb::StartupGate
