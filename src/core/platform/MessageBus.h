#pragma once
// Messages between windows, posted and delivered later on the user-interface thread. The
// identities keep the numbers of the Windows program (WM_USER + 500 to 508).
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vorn {

constexpr int WM_USER = 0x0400;
constexpr int UM_UNITSCHANGED = WM_USER + 500; // display units changed (to every window)
constexpr int UM_SAVE = WM_USER + 501;
constexpr int UM_SAVEAS = WM_USER + 502;
constexpr int UM_EXPORTCSV = WM_USER + 503;
constexpr int UM_GRAPHZOOMED = WM_USER + 504; // the graph control zoomed (to its owner)
constexpr int UM_ABORTRENDER = WM_USER + 505; // abort the current rendering
constexpr int UM_DATAFILESCHANGED = WM_USER + 506;
constexpr int UM_EXPORTDUV = WM_USER + 507;
constexpr int UM_FILEFILTER = WM_USER + 508;

// A window (or any receiver) that takes posted messages.
class TMessageTarget {
public:
  virtual ~TMessageTarget();
  virtual void HandleMessage(int message) = 0;
};

// The program-wide bus. Receivers register themselves; the active one is the active child
// window. Posting queues the message; Deliver() (called by the user-interface loop, or by
// tests) hands queued messages to their receivers. A receiver that unregistered before
// delivery gets nothing.
class TMessageBus {
public:
  void Register(TMessageTarget* t);
  void Unregister(TMessageTarget* t);
  void SetActive(TMessageTarget* t);
  TMessageTarget* Active() const { return ActiveTarget; }

  void Post(TMessageTarget* t, int message);
  void PostToActive(int message);
  void PostToAll(int message);
  // Delivers every queued message (also those posted during delivery); returns how many.
  int Deliver();
  bool HasPending() const { return !Queue.empty(); }
  // Called whenever something is queued (VornA schedules a Deliver on its event loop).
  std::function<void()> OnPosted;

private:
  struct TPending {
    TMessageTarget* Target;
    int Message;
  };
  std::vector<TMessageTarget*> Targets;
  TMessageTarget* ActiveTarget = nullptr;
  std::deque<TPending> Queue;
};

TMessageBus& MessageBus();

} // namespace vorn
