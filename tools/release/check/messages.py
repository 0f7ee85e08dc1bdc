"""Every finding that the check can make, by name: its words, with the
facts in braces.  A finding is said as "FAIL: FILE: WORDS"."""

import collections
import os

MESSAGES = {
    # A check that could not be made: its helper failed, or what it read
    # could not be read.  It fails the check as any finding does.
    "not_made": "the check of {check} could not be made: {error}",
    # The files built again from their tarball, where no build of them is
    # here, are not the files (tools/rebuild says which, and how).
    "not_rebuilt": "not checked whole (above); what was built again is kept in {work}/",
    # The source tarball, against the tree that checks it: its commit, in
    # a checkout.
    "tarball_lacks": "it lacks {path}, which {origin} holds",
    "tarball_beyond": "it holds {path}, which {origin} does not",
    "tarball_bytes": "its {path} is not {origin}'s",
    "tarball_mode": "its {path} is of mode {found}, where {origin}'s is of {mode}",
    # The papers.
    "other_version": "it names {name}, but the version is {version}",
    # The build record.
    "no_field": "no {field} field",
    "record_sums": "its Checksums-{kind} are not those of the built files",
    "record_architectures": 'its Architecture is not "{architectures}"',
    "own_architecture": "it qualifies a package of the build's own architecture",
    "untraced": "it does not name {package}, which the build ran: was it made untraced?",
    "fetched_lacks": ("its Checksums-Fetched-Sha256 lack {name}_{version}, fetched for a link, "
                      "with the SHA-256 that the bill gives"),
    "record_time": ('its SOURCE_DATE_EPOCH, "{recorded}", is not {carried}, '
                    "the time that the tarball's files carry"),
    "record_maintainer": 'its BIGLIETTI_MAINTAINER, "{maintainer}", is not the Maintainer that {deb} names',
    # The sums and the bill.
    "sums_wrong": "not the files' checksums: {said}",
    "sums_not_bill": "its files and checksums are not those of SHA256SUMS, less the record and the bill",
    "sums_not_all": ("it does not list each file beside it but itself: it lacks {lacks}, "
                     "and lists {extra} besides"),
    "own_licence": "it gives biglietti the licence {licence}, but LICENSE is {own}",
    "bill_metadata": "its metadata.component is {found}, not biglietti {version} under {licence}",
    "bill_program_version": "it gives the program in {archive} the version {found}, not {version}",
    "purl_version": "it gives {name} the version {version}, but its package URL {purl}",
    "bill_sources": "its source packages are not those that the NOTICEs name: {named}",
    # Each published file.
    "absent": "not among the files in {folder}",
    "members": "it holds {members}, not {listed}",
    "member_mode": "its member {member} is {found}, where the install rules make it {made}",
    "licence_other": "its {name} is not the tree's LICENSE",
    "manual_other": "its biglietti.1 is not build/{preset}/biglietti.1, the manual that the tree makes",
    "no_answer": "its program does not answer 10 3{under}: {said}",
    "no_manual": "man ./biglietti.1 does not read its manual: {said}",
    "interpreter": "a program interpreter: it is not static",
    "needs_libraries": "needs shared libraries: {needed}",
    "dynamic_section": "a dynamic section, where a static program has none",
    "lintian": "lintian --pedantic says: {said}",
    "not_pie": "its program is not PIE",
    "no_bind_now": "no BIND_NOW: RELRO is only partial",
    "hardening_check": "hardening-check says: {said}",
    "depends": 'its Depends is "{found}", where dpkg-shlibdeps makes "{computed}" of its program',
    "other_relation": "its control gives {field}, a relation that the build gives none of",
    "control_members": "its control archive holds {found}, not {expected}",
    "copyright_licence": "its copyright file gives the licence {licence}, not the text of LICENSE",
    "preinst_other": "its preinst is not build/{preset}/preinst, which its tests ran",
    "preinst_names": "its preinst does not name {program}, the program to take instead",
    "licence_text": "LICENSE.txt is not LICENSE with CR LF line breaks",
    "line_breaks": "{text} has a line break that is not CR LF",
    "no_mark": "LEGGIMI.txt does not begin with UTF-8's byte-order mark",
    "not_utf8": "LEGGIMI.txt is not UTF-8",
    # A program's hardening.
    "no_protector": "no stack protector: it calls no __stack_chk_fail",
    "not_fortified": "not fortified: it calls no __*_chk function",
    "weak_protector": "compiled with {switch}, not -fstack-protector-strong, as GCC recorded it",
    "no_clash": "compiled without -fstack-clash-protection, as GCC recorded it: {switch}",
    "fortify_level": "compiled with _FORTIFY_SOURCE at {level}, below 2, as its compile line makes it",
    "no_cf_protection": "compiled without -fcf-protection: no IBT and SHSTK property",
    "no_branch_protection": "compiled without -mbranch-protection=standard: no BTI and PAC property",
    "no_relro": "no RELRO segment",
    "no_stack_segment": "no GNU_STACK segment, so the stack may run code",
    "exec_stack": "a stack that can run code ({flags})",
    "package_note": "its package note: the program's note is {read}, not {expected}",
    "exe_not_built": "its biglietti.exe is not {linked}.exe, stripped, whose objects were checked",
    "not_built": ("its program, of build ID {ours}, is not {linked}, of build ID {theirs}, "
                  "stripped as its install strips it, whose objects were checked"),
    "bill_program": "the bill does not give its program's SHA-256",
    # What a program holds, against the bill.
    "held": "the bill alone names {only_bill}; {what} alone, {only_named}",
    "purl_arch": "the bill says that {name}, which its program holds, is of arch={arch}, not {expected}",
    "purl_upstream": ("the bill says that {name}, which its program holds, is of upstream={upstream}, "
                      "which its NOTICE does not name for it"),
    "licence": ("the bill gives {name}, which its program holds, the licence {licence}, "
                "which its copyright file in NOTICE does not name"),
    "notice_unread": "{notice} cannot be read for the licence texts that it names: {error}",
    "notice_texts": "{notice} does not hold the text of {path}, which it names",
    # The sources beside the programs.
    "no_source": "no {dsc}, which the NOTICEs say is published beside the programs: this is not a release",
    "source_files": "the files that {dsc} lists are not all here as it has them: {said}",
}


class Finding(collections.namedtuple("Finding", "file name facts")):
    """One fact that a published file fails: the file, the message's name
    and the facts that its words hold.  A fact "tag" names one of the
    findings of a tool that gives several of one message (lintian's tags,
    hardening-check's properties)."""

    def __str__(self):
        return f"{self.file}: {MESSAGES[self.name].format(**self.facts)}"

    def record(self, folder):
        """The finding as one record: its key, of its file (beneath folder,
        as it is named there), its message's name and its tag if any; the
        message's name; and its words."""
        file = os.path.relpath(self.file, folder) if os.path.isabs(self.file) else self.file
        key = " ".join([file, self.name, *([str(self.facts["tag"])] if "tag" in self.facts else [])])
        return {"key": key, "message": self.name, "text": str(self)}


def finding(file, message, **facts):
    return Finding(file, message, facts)
