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

void TMessageBus::Post(TMessageTarget* t, TMessage message) {
  if (!t) return;
  Queue.push_back({t, std::move(message)});
  if (OnPosted) OnPosted();
}

void TMessageBus::PostToActive(TMessage message) { Post(ActiveTarget, std::move(message)); }

void TMessageBus::PostToAll(const TMessage& message) {
  for (auto* t : Targets)
    Queue.push_back({t, message});
  if (!Targets.empty() && OnPosted) OnPosted();
}

int TMessageBus::Deliver() {
  int count = 0;
  while (!Queue.empty()) {
    const TPending p = std::move(Queue.front());
    Queue.pop_front();
    if (!p.Target) continue;
    p.Target->Receive(p.Message);
    ++count;
  }
  return count;
}

namespace {
constinit TProgramWide<TMessageBus> MessageBusSlot;
} // namespace

TMessageBus& MessageBus() { return MessageBusSlot.Get(); }

TMessageBus* SetMessageBus(TMessageBus* object) { return MessageBusSlot.Install(object); }

} // namespace vorn
