#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

// While alive, this thread's file access is checked as an ordinary user's
// (nobody), also when the tests run as root: a file without read permission
// is then really unreadable, as it is for every user of the program. For an
// ordinary user it changes nothing. The file under test and its folders
// must belong to somebody else, as they do when root made them.
class AcessoComum {
public:
    AcessoComum()
    {
        if (geteuid() != 0)
            return;
        setfsgid(kNinguem);
        setfsuid(kNinguem);
        m_trocado = true;
    }
    ~AcessoComum()
    {
        if (m_trocado) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    AcessoComum(const AcessoComum&) = delete;
    AcessoComum& operator=(const AcessoComum&) = delete;

private:
    static constexpr unsigned kNinguem = 65534;
    bool m_trocado = false;
};
