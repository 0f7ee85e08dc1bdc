# A release's version is written in project(), its date in its entry of
# CHANGELOG.md, "## [x.y.z] - YYYY-MM-DD", the first below [Unreleased].
# From the newest entry this sets BIGLIETTI_RELEASE_DATE (YYYY-MM-DD),
# BIGLIETTI_RELEASE_VERSION, BIGLIETTI_RELEASE_EPOCH (the time that the
# Debian changelog gives it, below) and BIGLIETTI_COPYRIGHT_YEARS (the
# oldest entry's year, and the newest's where later: 2026-2027), and
# biglietti_debian_changelog(FILE MAINTAINER) writes the Debian changelog
# from every entry, as a native package's is the program's own.
#
# Run as a script, it prints the newest entry's version and epoch, the
# copyright years, the number of its items and of the items under
# [Unreleased], for tools/packages.

get_filename_component(changelog_md ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md ABSOLUTE)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md})
endif()

# days_since_1970(DAYS YEAR MONTH DAY): the civil date's day number, by
# the proleptic Gregorian calendar (Howard Hinnant's days_from_civil).
function(days_since_1970 out year month day)
    # Leading zeros go, so that 08 is read as eight.
    math(EXPR y "1${year} - 10000")
    math(EXPR m "1${month} - 100")
    math(EXPR d "1${day} - 100")
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
        math(EXPR m "${m} + 9")
    else()
        math(EXPR m "${m} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR doy "(153 * ${m} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# utc(TEXT EPOCH FORMAT): the time EPOCH, in FORMAT, as UTC gives it.
# string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
function(utc out epoch format)
    set(given "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP text "${format}" UTC)
    if(given STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
    else()
        set(ENV{SOURCE_DATE_EPOCH} "${given}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The entries, newest first: their versions, dates, epochs and texts.
file(READ ${changelog_md} text)
# Each line becomes one element of a list: the characters that a CMake
# list gives a meaning to stand in for themselves until the end.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(changelog_versions)
set(changelog_dates)
set(entry -1)
set(past_entries FALSE)
set(unreleased_items 0)
foreach(line IN LISTS lines)
    # The items that [Unreleased] holds, above the entries.
    if(entry LESS 0 AND line MATCHES "^- ")
        math(EXPR unreleased_items "${unreleased_items} + 1")
    endif()
    if(line MATCHES "^## <open>([0-9]+\\.[0-9]+\\.[0-9]+)<close> - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
        math(EXPR entry "${entry} + 1")
        list(APPEND changelog_versions ${CMAKE_MATCH_1})
        list(APPEND changelog_dates ${CMAKE_MATCH_2})
        set(changelog_text_${entry} "")
        continue()
    endif()
    # Any other heading of the second level, or the links at the end,
    # after the entries ends them.
    if(entry GREATER_EQUAL 0 AND line MATCHES "^(## |<open>)")
        set(past_entries TRUE)
    endif()
    if(entry LESS 0 OR past_entries OR line STREQUAL "" OR line MATCHES "^### ")
        continue()
    endif()
    # Markdown's items and their continuation lines, as Debian's, with
    # quotes for its code marks.
    string(REPLACE "`" "\"" line "${line}")
    if(line MATCHES "^- (.*)")
        set(line "  * ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  - (.*)")
        set(line "    - ${CMAKE_MATCH_1}")
    else()
        set(line "  ${line}")
    endif()
    string(APPEND changelog_text_${entry} "${line}\n")
endforeach()
list(LENGTH changelog_versions changelog_count)
if(changelog_count EQUAL 0)
    message(FATAL_ERROR "${changelog_md} has no entry for a release, \"## [x.y.z] - YYYY-MM-DD\"")
endif()

# Debian wants each entry later than the one before it, while Keep a
# Changelog has only the day: entries of one day are an hour apart, from
# midnight UTC for the oldest of them.  Taken from the oldest up, then
# put newest first again.
set(changelog_epochs)
set(older_date "")
math(EXPR last "${changelog_count} - 1")
foreach(i RANGE ${last} 0 -1)
    list(GET changelog_dates ${i} date)
    if(date STREQUAL older_date)
        math(EXPR hours "${hours} + 1")
    else()
        set(hours 0)
    endif()
    string(REGEX MATCH "^(....)-(..)-(..)$" unused "${date}")
    list(GET changelog_versions ${i} version)
    days_since_1970(days ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    math(EXPR epoch "${days} * 86400 + ${hours} * 3600")
    # A day that the calendar lacks, as 2026-02-30, counts on into
    # another, which it is not.
    utc(day ${epoch} %Y-%m-%d)
    if(NOT day STREQUAL date)
        message(FATAL_ERROR "${changelog_md}: the entry of ${version} is dated ${date}, "
            "which is not a day of the calendar")
    endif()
    # ISO dates of one length sort as the days they name.
    if(date STRLESS older_date)
        message(FATAL_ERROR "${changelog_md}: the entry of ${version} is dated ${date}, "
            "before the entry below it, ${older_version} of ${older_date}")
    endif()
    set(older_date ${date})
    set(older_version ${version})
    list(PREPEND changelog_epochs ${epoch})
endforeach()

list(GET changelog_versions 0 BIGLIETTI_RELEASE_VERSION)
list(GET changelog_dates 0 BIGLIETTI_RELEASE_DATE)
list(GET changelog_epochs 0 BIGLIETTI_RELEASE_EPOCH)
string(SUBSTRING ${BIGLIETTI_RELEASE_DATE} 0 4 newest_year)
list(GET changelog_dates ${last} oldest_date)
string(SUBSTRING ${oldest_date} 0 4 BIGLIETTI_COPYRIGHT_YEARS)
if(newest_year GREATER BIGLIETTI_COPYRIGHT_YEARS)
    string(APPEND BIGLIETTI_COPYRIGHT_YEARS -${newest_year})
endif()
if(CMAKE_SCRIPT_MODE_FILE)
    string(REGEX MATCHALL "(^|\n)  \\* " items "${changelog_text_0}")
    list(LENGTH items item_count)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo
        "${BIGLIETTI_RELEASE_VERSION} ${BIGLIETTI_RELEASE_EPOCH} ${BIGLIETTI_COPYRIGHT_YEARS} ${item_count} ${unreleased_items}")
endif()

function(biglietti_debian_changelog file maintainer)
    set(debian "")
    math(EXPR last "${changelog_count} - 1")
    foreach(i RANGE ${last})
        list(GET changelog_versions ${i} version)
        list(GET changelog_epochs ${i} epoch)
        utc(date ${epoch} "%a, %d %b %Y %H:%M:%S +0000")
        set(entry_text "${changelog_text_${i}}")
        string(REPLACE "<semicolon>" ";" entry_text "${entry_text}")
        string(REPLACE "<open>" "[" entry_text "${entry_text}")
        string(REPLACE "<close>" "]" entry_text "${entry_text}")
        string(APPEND debian "${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n"
            "${entry_text}\n -- ${maintainer}  ${date}\n\n")
    endforeach()
    string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
    file(WRITE ${file} "${debian}")
endfunction()
