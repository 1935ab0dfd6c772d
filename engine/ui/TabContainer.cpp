/*
 * Keeps a tab strip and a set of pages in step, matching them by name. A press on the strip
 * reaches the handler connected in the constructor, which shows the page of that name and reports
 * the change; showPage() in turn marks the tab through setCurrentTab(). Page indices count the
 * control children without the strip, in child order.
 */
#include "engine/ui/TabContainer.h"

namespace engine {

TabContainer::TabContainer(std::string name) : Control(std::move(name)) {
  setMouseFilter(MouseFilter::Pass);
  m_bar = makeChild<TabBar>("Tabs");
  m_bar->onTabChanged.connect(this, [this](const std::string& n, const Json&) {
    auto ps = pages();
    for (size_t i = 0; i < ps.size(); ++i)
      if (ps[i]->name() == n) {
        // Copied before showPage() overwrites m_pressed, since the signal has to carry the earlier
        // name.
        std::string before = m_pressed;
        showPage(int(i));
        onTabChanged.emit(n, before);
        return;
      }
  });
}

std::vector<Control*> TabContainer::pages() const {
  std::vector<Control*> out;
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl != m_bar) out.push_back(ctl);
  return out;
}

Control* TabContainer::addPage(std::unique_ptr<Control> page) {
  Control* p = static_cast<Control*>(addChild(std::move(page)));
  // The tab has to exist before showPage(), which looks it up by name to mark it.
  m_bar->addTab(p->name());
  // The first page is shown at once without a report; later ones start hidden until chosen.
  if (m_current < 0) {
    showPage(0);
  } else {
    p->hide();
  }
  return p;
}

void TabContainer::showPage(int index) {
  auto ps = pages();
  if (index < 0 || size_t(index) >= ps.size()) return;
  m_current = index;
  for (size_t i = 0; i < ps.size(); ++i) ps[i]->setVisible(int(i) == index);
  m_pressed = ps[size_t(index)]->name();
  m_bar->setCurrentTab(m_pressed);
}

Control* TabContainer::currentPage() const {
  auto ps = pages();
  return m_current >= 0 && size_t(m_current) < ps.size() ? ps[size_t(m_current)] : nullptr;
}

std::string TabContainer::currentTabName() const {
  Control* p = currentPage();
  return p ? p->name() : std::string();
}

// Goes through the strip rather than showPage(), so a choice from code takes the same path, report
// included, as a click.
bool TabContainer::selectTab(size_t index) { return m_bar->pressAt(index) != nullptr; }

bool TabContainer::selectTabByName(std::string_view name) { return m_bar->selectTabByName(name); }

void TabContainer::setPressedTab(std::string_view name) {
  auto ps = pages();
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i]->name() == name) showPage(int(i));
}

Vec2 TabContainer::contentMinimumSize() const {
  Vec2 bar = m_bar->minimumSize(), page;
  // Hidden pages count too, so the minimum size stays the same when another tab is chosen.
  for (Control* p : pages()) {
    Vec2 m = p->minimumSize();
    page = {std::max(page.x, m.x), std::max(page.y, m.y)};
  }
  return {std::max(bar.x, page.x), bar.y + page.y};
}

void TabContainer::layoutChildren() {
  float bh = m_bar->minimumSize().y;
  m_bar->fitInto({0, 0, size().x, bh});
  // All pages are laid out, hidden ones included; the height stops at 0 when the strip alone is
  // taller than the control.
  for (Control* p : pages()) fitChild(p, {0, bh, size().x, std::max(0.f, size().y - bh)});
}

}  // namespace engine
