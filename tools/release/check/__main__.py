import sys

from release.check.command import main

sys.exit(main(sys.argv[1:]))
