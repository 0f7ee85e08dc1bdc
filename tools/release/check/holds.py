"""What a published program holds, as the bill says it, against its NOTICE
or its .deb's Depends: the packages, their architectures and upstreams,
their licences, and the licence texts that NOTICE must hold."""

import os

from release import notice
from release.check.messages import finding

# The words by which a package's copyright file names each licence that
# the bill may give it.
LICENCE_WORDS = {
    "LGPL-2.1-or-later": "/usr/share/common-licenses/LGPL-2.1",
    "GPL-3.0-or-later": "/usr/share/common-licenses/GPL-3",
    "GCC-exception-3.1": "GCC RUNTIME LIBRARY EXCEPTION",
    "ZPL-2.1": "License: ZPL-2.1",
    "MIT": "License: expat",
}


def check_holds(file, bill, named, what):
    """The bill says that the program of file holds the packages named,
    "NAME VERSION SHA256" each, as what names them, and no more."""
    listed = {f"{package.name} {package.version} {package.sha256}" for package in bill.holds[os.path.basename(file)]}
    only_bill, only_named = sorted(listed - set(named)), sorted(set(named) - listed)
    if only_bill or only_named:
        yield finding(file, "held", only_bill=",".join(only_bill) or "nothing", what=what,
                      only_named=",".join(only_named) or "nothing")


def notice_lines(path):
    """The packages that NOTICE names, as check_holds() takes them."""
    return [f"{package.name} {package.version} {package.sha256}" for package in notice.packages(path)]


def check_purls(file, bill, path, architecture):
    """The package URL of each package that the bill says the program of
    file holds is of architecture, or all, and names as its upstream the
    source that NOTICE, at path, says built it, or one whose code NOTICE
    says it holds."""
    upstreams = {package.name: package.upstreams for package in notice.packages(path)}
    for package in bill.holds[os.path.basename(file)]:
        if package.arch not in (architecture, "all"):
            yield finding(file, "purl_arch", name=package.name, arch=package.arch, expected=architecture)
        if package.upstream not in upstreams.get(package.name, []):
            yield finding(file, "purl_upstream", name=package.name, upstream=package.upstream)


def check_licences(file, bill, path):
    """Each licence that the bill gives a package that the program of file
    holds is one that the package's copyright file in NOTICE names."""
    sections = notice.sections(path)
    for package in bill.holds[os.path.basename(file)]:
        copyright_file = notice.copyright_of(sections, package.name).lower()
        for licence in package.licences:
            words = LICENCE_WORDS.get(licence)
            if not words or words.lower() not in copyright_file:
                yield finding(file, "licence", name=package.name, licence=licence)


def check_texts(file, path):
    """Each licence text under /usr/share/common-licenses that the
    copyright files in NOTICE name is in NOTICE, whole, under its own
    heading, as the file is on this machine."""
    for text in notice.missing_texts(notice.sections(path)):
        yield finding(file, "notice_texts", notice=os.path.basename(path), path=text)


def check_notice(file, bill, path, architecture):
    """Every check of what the program of file holds against its NOTICE,
    at path; a NOTICE that cannot be read is one finding, for them all."""
    try:
        notice.text(path)
    except notice.NoticeError as error:
        yield finding(file, "notice_unread", notice=os.path.basename(path), error=error)
        return
    yield from check_holds(file, bill, notice_lines(path), os.path.basename(path))
    yield from check_licences(file, bill, path)
    yield from check_texts(file, path)
    yield from check_purls(file, bill, path, architecture)
