// biglietti: shares tickets out evenly among children.
//
// Asks for the number of tickets and the number of children, then writes
// how many tickets each child is due and how many are left over.  Any
// problem is one line on standard error and exit status 1.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <new>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const char *const not_whole = " deve essere un numero intero.";
const char *const out_of_range = " deve essere compreso tra -2147483648 e 2147483647.";

// Says what went wrong, in one line on standard error, and returns false,
// so that every check that fails ends in "return fail(...)".  The line
// goes out through C's stderr, which works whatever state the C++ streams
// are in, put together first so that it is one write.
bool fail(const char *first, const char *second = "", const char *third = "")
{
    constexpr std::size_t longest = 128; // with room to spare
    std::array<char, longest> line{};
    static_cast<void>(
        std::snprintf(line.data(), line.size(), "Errore: %s%s%s\n", first, second, third));
    // A message that cannot be written has nowhere else to go.
    static_cast<void>(std::fputs(line.data(), stderr));
    return false;
}

// Called by operator new when it finds no memory, in place of throwing
// std::bad_alloc, which itself needs memory that may not be there.  It
// ends the run at once: the streams may be half built, so nothing is
// flushed or destroyed but the message, which a Windows C runtime may
// hold in a buffer when standard error is a file.
[[noreturn]] void out_of_memory()
{
    static_cast<void>(fail("memoria esaurita."));
    static_cast<void>(std::fflush(stderr));
    std::_Exit(1);
}

// Whether standard input could not be read.  libstdc++ (GCC's library,
// MinGW-w64's too) keeps a failed read in the stream's badbit; libc++
// and Visual Studio's library read through C stdio, whose error indicator
// keeps it, and take it for the end of the input.
bool read_failed()
{
    return std::cin.bad() || std::ferror(stdin) != 0;
}

// Whether next, peeked where a number is due, ends the input: the end of the
// input itself and, on Windows, a Ctrl+Z, which Windows' text mode takes
// for the end of a file.  Files and pipes are read in binary mode (see
// main), so the program looks for it itself.
bool ends_input(std::char_traits<char>::int_type next)
{
    using traits = std::char_traits<char>;
#ifdef _WIN32
    if (next == traits::to_int_type('\x1A'))
        return true;
#endif
    return next == traits::eof();
}

// Skips the UTF-8 byte-order mark that Windows' editors may save at the
// start of a file.  A mark cut short is no number: its bytes are taken,
// as a lone sign is, and the next reader of a file finds what follows.
bool skip_byte_order_mark()
{
    constexpr std::array<int, 3> mark{0xEF, 0xBB, 0xBF};
    std::size_t taken = 0;
    while (taken < mark.size() && std::cin.peek() == mark.at(taken)) {
        std::cin.get();
        ++taken;
    }
    if (read_failed())
        return fail("lettura non riuscita.");
    const bool cut_short = taken != 0 && taken != mark.size();
    if (cut_short)
        return fail("il numero di biglietti", not_whole);
    return true;
}

// Whether the input is typed at a terminal that shows the messages too.
bool typed_at_terminal()
{
#ifdef _WIN32
    static const bool typed = _isatty(0) != 0 && _isatty(2) != 0;
#else
    static const bool typed = isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
#endif
    return typed;
}

// Skips white space before a number, as std::ws does, and returns the
// last character skipped at a terminal, or the end of the input if none
// was.  Elsewhere std::ws skips it, faster, as the 100 MB of white space
// of bench/run show; the last character matters at a terminal alone.
// At a terminal, as std::ws, it reads
// the stream's buffer directly, under one sentry, and takes an exception
// from the buffer, as libstdc++ throws one for a read error, for the
// stream's badbit.
std::char_traits<char>::int_type skip_space()
{
    using traits = std::char_traits<char>;
    auto last = traits::eof();
    if (!typed_at_terminal()) {
        std::cin >> std::ws;
        return last;
    }
    const std::istream::sentry ready(std::cin, true);
    if (!ready)
        return last;
    const auto &kinds = std::use_facet<std::ctype<char>>(std::cin.getloc());
    try {
        std::streambuf &input = *std::cin.rdbuf();
        auto next = input.sgetc();
        while (!traits::eq_int_type(next, traits::eof()) &&
               kinds.is(std::ctype_base::space, traits::to_char_type(next))) {
            last = next;
            next = input.snextc();
        }
        if (traits::eq_int_type(next, traits::eof()))
            std::cin.setstate(std::ios_base::eofbit);
    } catch (...) {
        std::cin.setstate(std::ios_base::badbit);
    }
    return last;
}

// Whether the input has ended with the cursor of the terminal that it was
// typed at still on a line with text: after the prompt, as when Ctrl+D is
// the first key, or after digits or blanks with no Enter since.  skipped
// is the last character that the reader of the missing number skipped,
// and before names the number read just before, if any, whose last digit
// then ends the line.  Through a file or a pipe the cursor is none of the
// program's.
bool input_ended_mid_line(std::char_traits<char>::int_type skipped, const char *before)
{
#ifdef _WIN32
    // A console on Windows hands over its input only at Enter, which
    // leaves the cursor at the start of a line.
    static_cast<void>(skipped);
    static_cast<void>(before);
    return false;
#else
    using traits = std::char_traits<char>;
    if (!typed_at_terminal())
        return false;
    if (!traits::eq_int_type(skipped, traits::eof()))
        return !traits::eq_int_type(skipped, traits::to_int_type('\n'));
    return before != nullptr || isatty(STDOUT_FILENO) != 0;
#endif
}

// Whether next, peeked right after a number, goes on with that number's
// characters: anything but white space and the end of the input.
bool goes_on(std::char_traits<char>::int_type next)
{
    return !ends_input(next) &&
           !std::isspace(std::char_traits<char>::to_char_type(next), std::cin.getloc());
}

// Reads one whole number into value, after any white space, or says why
// it cannot; what names the number in the message.  A read error is told
// as such, in the middle of a number too.  before names the number read
// just before, if any: where this one has no digit and what stands in its
// place goes on from that number's last digit, as in 10.5 or 10abc, that
// number is the one that is not whole.
bool read_number(std::int32_t &value, const char *what, const char *before = nullptr)
{
    const bool glued = before != nullptr && goes_on(std::cin.peek());
    const auto skipped = skip_space();
    const auto next = std::cin.peek();
    if (std::cin >> value)
        return true;
    if (read_failed())
        return fail("lettura non riuscita.");
    if (ends_input(next)) {
        // The message on a line of its own, not glued to the prompt or to
        // what was typed.
        if (input_ended_mid_line(skipped, before))
            static_cast<void>(std::fputs("\n", stderr));
        return fail("manca ", what, ".");
    }
    // The nearest limit where the number does not fit, 0 where no digit
    // follows the sign.
    if (value != 0)
        return fail(what, out_of_range);
    return fail(glued ? before : what, not_whole);
}

// The dialogue: the prompt, the two numbers, the division and the answer.
// Returns whether the answer was written.
bool share_tickets()
{
    std::cout << "Numero di biglietti e di ragazzi: " << std::flush;
    if (!std::cout)
        return fail("scrittura non riuscita.");

    std::int32_t tickets = 0;
    std::int32_t children = 0;
    if (!skip_byte_order_mark() || !read_number(tickets, "il numero di biglietti") ||
        !read_number(children, "il numero di ragazzi", "il numero di biglietti"))
        return false;
    if (children == 0)
        return fail("il numero di ragazzi deve essere diverso da zero.");

    // In 64 bits, so that -2147483648 / -1 is exact too.
    const std::int64_t share = std::int64_t{tickets} / children;
    const std::int64_t left_over = std::int64_t{tickets} % children;

    std::cout << "Ad ogni ragazzo spettano " << share << " biglietti " << std::endl;
    std::cout << "e ne avanzano " << left_over << std::endl;
    if (!std::cout)
        return fail("scrittura non riuscita.");
    return true;
}

#ifdef _WIN32
// Whether the program has a console window of its own, as when it is
// started with a double click: its standard input, output and error are
// that console, and no other process, no shell, shares it.  Windows
// closes such a window the moment the program ends.  Standard error is
// where the wait says so.
bool alone_in_console()
{
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0 ||
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0 ||
        GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) == 0)
        return false;
    std::array<DWORD, 2> processes{};
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

// Keeps the window open until Enter is pressed, so that what the run
// wrote can be read.  Keys typed ahead are dropped first, and what is
// left of the line of the numbers is in the stream's buffer, not the
// console's: only a new Enter ends the wait, or the end of the input
// (Ctrl+Z, then Enter).
void wait_for_enter()
{
    static_cast<void>(std::fputs("Premi Invio per chiudere la finestra.\n", stderr));
    static_cast<void>(std::fflush(stderr));
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(console);
    constexpr std::size_t longest = 256; // a longer line ends the wait all the same
    std::array<char, longest> line{};
    DWORD count = 0;
    ReadConsoleA(console, line.data(), static_cast<DWORD>(line.size()), &count, nullptr);
}
#endif

} // namespace

int main()
{
    std::set_new_handler(out_of_memory);
    // In step with C stdio, libstdc++ takes each character through a call
    // to C stdio.  Out of step, its standard streams read and write a
    // block at a time through buffers of their own, made here.
    std::ios_base::sync_with_stdio(false);
#ifdef _WIN32
    // Read in text mode, a file's CR LF would come in as LF, and the read
    // position handed back below would miss by the CRs read ahead.  The
    // numbers read the same, CR being white space.  A console keeps its
    // text mode.
    if (_isatty(0) == 0)
        _setmode(0, _O_BINARY);
#endif

    const int status = share_tickets() ? EXIT_SUCCESS : EXIT_FAILURE;

    // What was read ahead of the point where the reading stopped goes back
    // to a file, for whoever reads it next.  A pipe or a terminal has no
    // position: tellg gives -1 there, and the seek to it fails and changes
    // nothing.
    std::cin.clear();
    std::cin.seekg(std::cin.tellg());
#ifdef _WIN32
    if (alone_in_console())
        wait_for_enter();
#endif
    return status;
}
