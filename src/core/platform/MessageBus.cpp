#include "core/platform/MessageBus.h"

#include <algorithm>

namespace vorn {

TMessageTarget::~TMessageTarget() { MessageBus().Unregister(this); }

void TMessageBus::Register(TMessageTarget* t) {
  if (t && std::find(Targets.begin(), Targets.end(), t) == Targets.end()) Targets.push_back(t);
}

void TMessageBus::Unregister(TMessageTarget* t) {
  Targets.erase(std::remove(Targets.begin(), Targets.end(), t), Targets.end());
  if (ActiveTarget == t) ActiveTarget = nullptr;
  for (auto& p : Queue)
    if (p.Target == t) p.Target = nullptr;
}

void TMessageBus::SetActive(TMessageTarget* t) {
  Register(t);
  ActiveTarget = t;
}

void TMessageBus::Post(TMessageTarget* t, int message) {
  if (!t) return;
  Queue.push_back({t, message});
  if (OnPosted) OnPosted();
}

void TMessageBus::PostToActive(int message) { Post(ActiveTarget, message); }

void TMessageBus::PostToAll(int message) {
  for (auto* t : Targets)
    Queue.push_back({t, message});
  if (!Targets.empty() && OnPosted) OnPosted();
}

int TMessageBus::Deliver() {
  int count = 0;
  while (!Queue.empty()) {
    const TPending p = Queue.front();
    Queue.pop_front();
    if (!p.Target) continue;
    p.Target->HandleMessage(p.Message);
    ++count;
  }
  return count;
}

TMessageBus& MessageBus() {
  static TMessageBus bus;
  return bus;
}

} // namespace vorn
