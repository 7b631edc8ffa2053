#include <iostream>
#include <string>

#include <QApplication>

#include "app/qt/gui_options.h"
#include "app/qt/kvr_gmouse_app.h"

int main(int argc, char** argv) {
    gm::GuiOptions options;
    std::string error;
    if (!gm::parseGuiOptions(argc, argv, options, error)) {
        std::cerr << "gmouse: " << error << "\n(see gmouse --help)\n";
        return gm::kGuiExitUsage;
    }
    if (options.help) {
        std::cout << gm::guiHelpText();
        return gm::kGuiExitOk;
    }
    if (options.version) {
        std::cout << "gmouse " GMOUSE_VERSION "\n";
        return gm::kGuiExitOk;
    }
    QApplication app(argc, argv);
    // Hidden to the notification area the window is still running: only its own end
    // stops the program.
    QApplication::setQuitOnLastWindowClosed(false);
    gm::setDesktopIdentity();
    gm::CKVR_GMouseApp program(std::move(options));
    return program.InitInstance();
}
