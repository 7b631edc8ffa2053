#pragma once

#include <QObject>
#include <QPointer>

#include "platform/ui_dispatcher.h"

namespace gm {

// Hands work to the Qt event loop of the thread the dispatcher was made on (the UI
// thread). invoke() from the UI thread itself runs the work at once.
class QtUiDispatcher final : public UiDispatcher {
public:
    QtUiDispatcher();
    ~QtUiDispatcher() override;

    void post(std::function<void()> work) override;
    void invoke(std::function<void()> work) override;

private:
    QObject* m_context;
};

}  // namespace gm
