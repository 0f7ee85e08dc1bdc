"""Every refusal of tools/packages, by name: its words, with the facts in
braces.  A refusal is said as "REFUSED: WORDS" on standard error, before
anything is built, and the run ends with status 1."""

REFUSALS = {
    "changelog": "{said}- give each entry the day of its release, the newest first.",
    "behind": ("the version in project() is {version}, behind the newest entry of CHANGELOG.md, {newest}: "
               "set project() to {newest}, or give {newest}'s items back to [Unreleased]."),
    "ahead": ("the version in project() is {version}, but the newest entry of CHANGELOG.md is {newest}: move the "
              'items under [Unreleased] into a new entry, "## [{version}] - YYYY-MM-DD", above {newest}\'s.'),
    "no_items": ("the entry of {version} in CHANGELOG.md has no items: write under it what changed for those who "
                 'use the program, as "- ..." lines under "### Added", "### Changed" or "### Fixed".'),
    "years": ('LICENSE does not say "Copyright (c) {years} The biglietti developers", the years of the releases '
              "in CHANGELOG.md: set its copyright line to them."),
    "no_git": ("this is a git checkout, and no git is installed to read it: install git, or run tools/packages in "
               "the unpacked source tarball."),
    "untracked": ("the tree holds files that git does not track, which the tarball would leave out: remove them, "
                  "or add and commit them, or put them aside with git stash -u. \n{changes}"),
    "uncommitted": ("the tree has changes that are not committed, and the packages are built from the commit: "
                    "commit them or put them aside with git stash first. \n{changes}"),
    "hidden": ("git is told not to look at files of the tree, whose changes git status then hides: undo it with "
               "git update-index --no-assume-unchanged --no-skip-worktree on each:\n{hidden}"),
    "traced": ("it runs under a tracer, process {tracer}, beneath which strace cannot trace the build for the "
               "record: run it untraced."),
    "unreleased": ("CHANGELOG.md has items under [Unreleased] ({unreleased}), which the release's tag would name "
                   'with {version}: give them a version, "## [x.y.z] - YYYY-MM-DD", and set project() to it.'),
    "tarball_only": ("{packages}/ holds the files of a run ({held}), which --tarball-only would replace with the "
                     "tarball alone: move them aside first."),
    "outdated": ("a program holds a Debian package that apt gives a newer version of, with its fixes; it would be "
                 "published with their faults:\n{outdated}"),
}


class Refused(Exception):
    """A run refused, before anything is built."""

    def __init__(self, name, **facts):
        super().__init__(REFUSALS[name].format(**facts))


class Failed(Exception):
    """A run that failed: its words, said last."""
