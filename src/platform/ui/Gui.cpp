#include "platform/ui/Gui.h"

#include <algorithm>

#include "platform/runtime/Component.h"

namespace vx {

namespace {
std::vector<Gui::Client*>& ClientList() {
  static std::vector<Gui::Client*> aClients;
  return aClients;
}
}  // namespace

Gui::Client::Client() { ClientList().push_back(this); }
Gui::Client::~Client() { std::erase(ClientList(), this); }

const std::vector<Gui::Client*>& Gui::Clients() { return ClientList(); }

void Gui::Label(const Rect& pRect, std::string_view pText) {
  // Entries are reused from frame to frame so a steady overlay allocates nothing.
  if (sUsed == sLabels.size()) sLabels.emplace_back();
  LabelEntry& e = sLabels[sUsed++];
  e.mRect = pRect;
  e.mText.assign(pText);
  e.mColor = sColor;
  e.mFontSize = sFontSize;
  if (sLabels.size() > sUsed) sLabels.resize(sUsed);
}

void Gui::RunPass() {
  sUsed = 0;
  sLabels.clear();
  const std::vector<Client*> aClients = ClientList();  // a client may go away during its call
  for (Client* c : aClients) {
    if (std::find(ClientList().begin(), ClientList().end(), c) == ClientList().end()) continue;
    const auto* aComponent = dynamic_cast<const Component*>(c);
    if (aComponent && !aComponent->IsActiveAndEnabled()) continue;
    c->OnGui();
  }
}

}  // namespace vx
