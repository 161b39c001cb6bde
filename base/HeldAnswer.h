#pragma once

#include <optional>
#include <utility>

// An answer that is asked for again and again while a piece of work runs
// (today's date, the user's documents folder) and costs more to make than
// the work around it: while a hold lives, the first answer made is kept and
// given back; when the last hold ends it is forgotten, so the next piece of
// work asks afresh.
template <typename T>
class HeldAnswer {
public:
    template <typename Make>
    T get(Make &&make)
    {
        if (m_holds > 0 && m_answer)
            return *m_answer;
        T answer = std::forward<Make>(make)();
        if (m_holds > 0)
            m_answer = answer;
        return answer;
    }
    void hold() { ++m_holds; }
    void release()
    {
        if (--m_holds == 0)
            m_answer.reset();
    }

private:
    int m_holds = 0;
    std::optional<T> m_answer;
};
