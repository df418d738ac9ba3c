#pragma once
// Messages between windows, posted and delivered later on the user-interface thread. The
// identities keep the numbers of the Windows program (WM_USER + 500 to 508); a message may
// carry a typed payload beside its identity.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/platform/ProgramWide.h"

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

// Payloads. UM_GRAPHZOOMED: the graph's new horizontal range (days, or the logarithm of
// the flow on a scatter graph).
struct TGraphView {
  double XMin = 0, XMax = 0;
};
// UM_DATAFILESCHANGED: the data file written.
struct TFileWritten {
  std::string Path;
};
using TMessagePayload = std::variant<std::monostate, TGraphView, TFileWritten>;

struct TMessage {
  int Id = 0;
  TMessagePayload Payload;

  TMessage(int id) : Id(id) {} // NOLINT: a bare identity is a message without payload
  template <class P> TMessage(int id, P payload) : Id(id), Payload(std::move(payload)) {}
  // The payload when it is a P; null otherwise.
  template <class P> const P* As() const { return std::get_if<P>(&Payload); }
};

// A window (or any receiver) that takes posted messages.
class TMessageTarget {
public:
  virtual ~TMessageTarget();
  // Takes a delivered message; the default hands its identity to HandleMessage.
  virtual void Receive(const TMessage& message) { HandleMessage(message.Id); }
  // Takes the identity of a delivered message (receivers that need no payload).
  virtual void HandleMessage(int) {}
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

  void Post(TMessageTarget* t, TMessage message);
  void PostToActive(TMessage message);
  void PostToAll(const TMessage& message);
  // Delivers every queued message (also those posted during delivery); returns how many.
  int Deliver();
  bool HasPending() const { return !Queue.empty(); }
  // Called whenever something is queued (VornA schedules a Deliver on its event loop).
  std::function<void()> OnPosted;

private:
  struct TPending {
    TMessageTarget* Target;
    TMessage Message;
  };
  std::vector<TMessageTarget*> Targets;
  TMessageTarget* ActiveTarget = nullptr;
  std::deque<TPending> Queue;
};

TMessageBus& MessageBus();
// Installs object (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TMessageBus* SetMessageBus(TMessageBus* object);
// Installs an object for the lifetime of the guard (tests).
using TMessageBusGuard = TInstallGuard<TMessageBus, &SetMessageBus>;

} // namespace vorn
