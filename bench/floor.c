/*
 * The floor of the start-up benchmark: the same dialogue as biglietti,
 * written with C stdio and linked statically.  It answers a well-formed
 * input only.
 */
#include <stdio.h>

int main(void)
{
    int tickets;
    int children;

    fputs("Numero di biglietti e di ragazzi: ", stdout);
    fflush(stdout);
    if (scanf("%d %d", &tickets, &children) != 2 || children == 0)
        return 1;
    printf("Ad ogni ragazzo spettano %d biglietti \n", tickets / children);
    fflush(stdout);
    printf("e ne avanzano %d\n", tickets % children);
    fflush(stdout);
    return 0;
}
