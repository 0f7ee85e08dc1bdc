// biglietti: shares tickets out evenly among children.
//
// Asks for the number of tickets and the number of children, then writes
// how many tickets each child is due and how many are left over.  Any
// problem is one line on standard error and exit status 1.

#include <cstdint>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main()
{
    // Left in step with C stdio, the standard input would be read one
    // character at a time; on its own it reads a block at a time.
    std::ios_base::sync_with_stdio(false);
#ifdef _WIN32
    // Read in text mode, a file's CR LF would come in as LF, and the read
    // position handed back below would miss by the CRs read ahead.  The
    // numbers read the same, CR being white space.  A console keeps its
    // text mode, in which Ctrl+Z ends the input.
    if (_isatty(0) == 0)
        _setmode(0, _O_BINARY);
#endif

    // Ends the run with status.  What was read ahead of the point where
    // the reading stopped goes back to the input when it is a file, for
    // whoever reads it next; a pipe or a terminal refuses the seek.
    const auto end = [](int status) {
        std::cin.clear();
        const auto stopped = std::cin.tellg();
        if (stopped != std::istream::pos_type(-1))
            std::cin.seekg(stopped);
        return status;
    };
    // Says what went wrong, in one line written at once.
    const auto fail = [](auto... text) {
        ((std::cerr << std::nounitbuf << "Errore: ") << ... << text) << std::endl;
        return 1;
    };

    std::cout << "Numero di biglietti e di ragazzi: " << std::flush;
    if (!std::cout)
        return fail("scrittura non riuscita.");

    // Reads one whole number into value, or says why it cannot; what
    // names the number in the message.
    const auto read = [&fail](std::int32_t &value, const char *what) {
        // The end of the input, or an input that cannot be read at all.
        if (!(std::cin >> std::ws).good()) {
            fail("manca ", what, ".");
            return false;
        }
        if (std::cin >> value)
            return true;
        // A failed read leaves 0 where no digit followed the sign, and
        // the nearest limit where the number does not fit.
        fail(what, value == 0 ? " deve essere un numero intero."
                              : " deve essere compreso tra -2147483648 e 2147483647.");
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
