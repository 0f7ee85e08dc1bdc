// biglietti: shares tickets out evenly among children.
//
// Asks for the number of tickets and the number of children, then writes
// how many tickets each child is due and how many are left over.  Any
// problem is one line on standard error and exit status 1.

#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main()
{
    // Says what went wrong, in one line on standard error.  It goes out
    // through C's stderr, which nothing below can break, put together
    // first so that it is one write.
    const auto fail = [](const char *first, const char *second = "", const char *third = "") {
        constexpr std::size_t longest = 128; // with room to spare
        std::array<char, longest> line{};
        static_cast<void>(
            std::snprintf(line.data(), line.size(), "Errore: %s%s%s\n", first, second, third));
        // A message that cannot be written has nowhere else to go.
        static_cast<void>(std::fputs(line.data(), stderr));
        return 1;
    };

    // In step with C stdio, libstdc++ (GCC's library, MinGW-w64's too)
    // takes each character through a call to C stdio; set apart, the
    // streams read and write a block at a time through buffers of their
    // own.  Those buffers are all that the program allocates; libstdc++
    // takes the old ones down first, so that, without the new, std::cerr
    // may have none: hence fail's C stdio.
    try {
        std::ios_base::sync_with_stdio(false);
    } catch (const std::bad_alloc &) {
        return fail("memoria esaurita.");
    }
#ifdef _WIN32
    // Read in text mode, a file's CR LF would come in as LF, and the read
    // position handed back below would miss by the CRs read ahead.  The
    // numbers read the same, CR being white space, and a Ctrl+Z still
    // ends the input, as in text mode.  A console keeps its text mode.
    if (_isatty(0) == 0)
        _setmode(0, _O_BINARY);
#endif
    // Where a number is due, the input ends at its end and, on Windows,
    // at a Ctrl+Z.
    const auto eof = std::char_traits<char>::eof();
#ifdef _WIN32
    const auto end_of_text = std::char_traits<char>::to_int_type('\x1A');
#else
    const auto end_of_text = eof;
#endif

    // Ends the run with status.  What was read ahead of the point where
    // the reading stopped goes back to the input when it is a file, for
    // whoever reads it next; a pipe or a terminal has no position, and
    // the seek to -1 that it then gets fails and changes nothing.
    const auto end = [](int status) {
        std::cin.clear();
        std::cin.seekg(std::cin.tellg());
        return status;
    };

    std::cout << "Numero di biglietti e di ragazzi: " << std::flush;
    if (!std::cout)
        return fail("scrittura non riuscita.");

    // Reads one whole number into value, or says why it cannot; what
    // names the number in the message.  A read error is told as such, in
    // the middle of a number too: the stream keeps it in badbit.  A UTF-8
    // byte-order mark, which Windows' editors may save at the start of a
    // file, is skipped there; one cut short is no number, and its bytes
    // go back to the input.
    const char *const not_whole = " deve essere un numero intero.";
    auto read = [&, at_start = true](std::int32_t &value, const char *what) mutable {
        const std::array<int, 3> mark{0xEF, 0xBB, 0xBF};
        std::size_t marked = 0;
        while (at_start && marked < mark.size() && std::cin.peek() == mark.at(marked)) {
            std::cin.get();
            ++marked;
        }
        at_start = false;
        if (marked % mark.size() != 0 && !std::cin.bad()) {
            std::cin.seekg(-static_cast<std::streamoff>(marked), std::ios_base::cur);
            fail(what, not_whole);
            return false;
        }

        const auto next = (std::cin >> std::ws).peek();
        const bool ended = next == eof || next == end_of_text;
        if (!std::cin.bad() && !ended && std::cin >> value)
            return true;
        if (std::cin.bad())
            fail("lettura non riuscita.");
        else if (ended)
            fail("manca ", what, ".");
        else // 0 where no digit follows the sign, the nearest limit where it does not fit
            fail(what,
                 value == 0 ? not_whole : " deve essere compreso tra -2147483648 e 2147483647.");
        return false;
    };

    std::int32_t tickets = 0;
    std::int32_t children = 0;
    if (!read(tickets, "il numero di biglietti") || !read(children, "il numero di ragazzi"))
        return end(1);
    if (children == 0)
        return end(fail("il numero di ragazzi deve essere diverso da zero."));

    // In 64 bits, so that -2147483648 / -1 is exact too.
    const std::int64_t share = std::int64_t{tickets} / children;
    const std::int64_t left_over = std::int64_t{tickets} % children;

    std::cout << "Ad ogni ragazzo spettano " << share << " biglietti " << std::endl;
    std::cout << "e ne avanzano " << left_over << std::endl;
    if (!std::cout)
        return end(fail("scrittura non riuscita."));
    return end(0);
}
