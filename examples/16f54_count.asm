; 12-bit core: counts on PORTB. ID locations follow the program memory (word 0x200),
; the configuration word sits at word 0xFFF.
        processor 16f54
        include <p16f54.inc>
        __config _CP_OFF & _WDT_OFF & _XT_OSC
        __idlocs 0x1A2B

count   equ     0x10

        org     0
start   clrw
        tris    PORTB
        clrf    count
loop    incf    count, f
        movf    count, w
        movwf   PORTB
        goto    loop
        dt      "Burnwell"
        end
