#pragma once

#include <QString>

#include <functional>

// What the results and advanced search windows call on the browser window.
class BrowserApi
{
public:
    virtual ~BrowserApi() = default;
    // Runs a class search for a WHERE text and opens the results window.
    virtual void SearchRe(const QString &WhereStr) = 0;
    // Opens the class tree down to a class code and shows the class.
    virtual void Search(const QString &txtSearch) = 0;
};

// The main window registers how the browser window is reached: the open one,
// or a new one when openIfClosed is true (nullptr when it cannot be opened).
using BrowserProvider = std::function<BrowserApi *(bool openIfClosed)>;
void setBrowserProvider(BrowserProvider provider);
BrowserApi *browserWindow(bool openIfClosed);
