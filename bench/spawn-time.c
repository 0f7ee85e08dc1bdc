/*
 * usage: spawn-time ROUNDS INPUT PROGRAM...
 *
 * Runs each PROGRAM ROUNDS times, in turn, with its standard input from
 * INPUT and its standard output on /dev/null, and prints for each the
 * median wall time of one run, from its start to its end, in
 * microseconds.  A run that does not end with status 0 stops it.
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double now(void)
{
    struct timespec t;

    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static int ascending(const void *a, const void *b)
{
    const double x = *(const double *)a;
    const double y = *(const double *)b;

    return (x > y) - (x < y);
}

int main(int argc, char **argv)
{
    if (argc < 4 || atoi(argv[1]) < 1) {
        fputs("usage: spawn-time ROUNDS INPUT PROGRAM...\n", stderr);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const int programs = argc - 3;
    double *times = malloc(sizeof *times * (size_t)rounds * (size_t)programs);
    posix_spawn_file_actions_t streams;

    if (times == NULL) {
        perror("spawn-time");
        return 1;
    }
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);

    for (int round = 0; round < rounds; round++) {
        for (int i = 0; i < programs; i++) {
            char *args[] = {argv[3 + i], NULL};
            const double start = now();
            pid_t pid;
            int status;

            if (posix_spawn(&pid, args[0], &streams, NULL, args, environ) != 0 ||
                waitpid(pid, &status, 0) != pid || status != 0) {
                fprintf(stderr, "spawn-time: %s did not run to status 0\n", args[0]);
                return 1;
            }
            times[(size_t)i * (size_t)rounds + (size_t)round] = now() - start;
        }
    }

    for (int i = 0; i < programs; i++) {
        double *own = times + (size_t)i * (size_t)rounds;

        qsort(own, (size_t)rounds, sizeof *own, ascending);
        printf("%s %.1f\n", argv[3 + i], own[rounds / 2]);
    }
    posix_spawn_file_actions_destroy(&streams);
    free(times);
    return 0;
}
