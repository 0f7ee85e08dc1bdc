// biglietti: shares tickets out evenly among children.
//
// Asks for the number of tickets and the number of children, then writes
// how many tickets each child is due and how many are left over.  Any
// problem is one line on standard error and exit status 1.

#include <cstdint>
#include <iostream>

int main()
{
    const auto fail = [](auto... text) {
        ((std::cerr << "Errore: ") << ... << text) << '\n';
        return 1;
    };

    std::cout << "Numero di biglietti e di ragazzi: " << std::flush;
    if (!std::cout)
        return fail("scrittura non riuscita.");

    // Reads one whole number into value, or says why it cannot; what
    // names the number in the message.
    const auto read = [&fail](std::int32_t &value, const char *what) {
        if ((std::cin >> std::ws).eof()) {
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
        return 1;
    if (children == 0)
        return fail("il numero di ragazzi deve essere diverso da zero.");

    // In 64 bits, so that -2147483648 / -1 is exact too.
    const std::int64_t share = std::int64_t{tickets} / children;
    const std::int64_t left_over = std::int64_t{tickets} % children;

    std::cout << "Ad ogni ragazzo spettano " << share << " biglietti " << std::endl;
    std::cout << "e ne avanzano " << left_over << std::endl;
    if (!std::cout)
        return fail("scrittura non riuscita.");
    return 0;
}
