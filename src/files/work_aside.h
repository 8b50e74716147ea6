#pragma once

#include <QString>
#include <functional>

namespace mh
{

class Document;

// Long work on the page with the window painting meanwhile. While the object
// lives, the page counts as working aside (nothing may change or drop it)
// and the status bar says status; afterwards it says what it said before.
// The user's input is held back while the work runs, and delivered after.
class WorkingAside
{
public:
    WorkingAside(Document& document, const QString& status);
    ~WorkingAside();
    WorkingAside(const WorkingAside&) = delete;
    WorkingAside& operator=(const WorkingAside&) = delete;

    // Runs work on a worker thread and returns once it has run.
    void run(const std::function<void()>& work);

private:
    Document& m_document;
    QString m_before;
};

} // namespace mh
