#!/usr/bin/env python3
# Writes the expected BPA files and remittance reports of tst_bpa from the
# file layout alone (an implementation of its own, not the program's): run it
# here when the cases of tst_bpa change, then read the diff byte by byte.

def zeros(v, n):
    return str(v).rjust(n, "0")[:n]

PROC = {"CC": "12011010", "CH": "12012033", "MM": "11111111", "MC": "22222222", "MH": "33333333"}

def linhas_e_controle(ups_num, grupos, ativ, folha_ini):
    """grupos: (mesano, tipo, faixa, quantidade) already in file order."""
    linhas, soma, pond = [], 0, 0
    folha, seq, folhas = folha_ini, 0, 1
    for mesano, tipo, faixa, qtd in grupos:
        seq += 1
        if seq > 20:
            seq, folha, folhas = 1, folha + 1, folhas + 1
        linhas.append(zeros(ups_num, 7) + mesano + zeros(folha, 3) + zeros(seq, 2) + PROC[tipo]
                      + zeros(int(ativ[tipo]), 2) + "00" + "00" + zeros(int(faixa), 2) + zeros(qtd, 6) + "NSR ")
        v = int(PROC[tipo]) + qtd
        soma += v
        pond += v * (3 if qtd % 2 == 0 else 5)
    return linhas, zeros(pond % 999, 3), zeros(soma % 1111 + 1111, 4), folhas

def escrever(nome, linhas):
    with open(nome, "wb") as f:
        for l in linhas:
            assert all(ord(c) < 256 for c in l)
            f.write(l.encode("latin-1") + b"\r\n")

def bpa(lab, comp, numero, grupos, folha_ini, totais_modulo):
    linhas, a, b, folhas = linhas_e_controle(lab["ups_num"], grupos, lab["ativ"], folha_ini)
    nome30 = lab["nome"][:30].ljust(30)
    sigla = lab["sigla"].ljust(6)
    destino = lab["destino"].ljust(40)
    registros = zeros(len(linhas) + 1, 6)
    cab = "*S" + a + comp + registros + zeros(folhas, 6) + b + nome30 + sigla + lab["cgc"] + destino + lab["orgdes"]
    arq = "PA" + lab["sigla"] + "." + comp[4:6] + str(numero)
    escrever(arq, [cab] + linhas)
    tot = {t: 0 for t in PROC}
    for _, tipo, _, qtd in grupos:
        tot[tipo] += qtd
    rel = ["0601 - RELATÓRIO DE CONTROLE DE REMESSA", "", "ORGÃO RESPONSÁVEL PELA INFORMAÇÃO", "",
           "NOME    : " + nome30, "", "SIGLA   : " + sigla, "", "CGC/CPF : " + lab["cgc"], "",
           "Carimbo  e", "Assinatura :" + "_" * 36, "", "", "",
           "SECRETARIA DE SAÚDE DESTINO DOS B.P.A.(s)", "", "NOME    : " + destino, "",
           "ORGÃO (M)UNICIPAL OU (E)STADUAL : " + lab["orgdes"], "",
           "Setor de" + " " * 42 + "Carimbo  e",
           "Recebimento :" + "_" * 13 + "  Data : __/__/____  Assinatura : " + "_" * 14, "", "", "",
           "ARQUIVO DE BPA(S) GERADO", "", "NOME                : " + arq, "",
           "REGISTROS GRAVADOS  : " + registros, "", "BPA(S)              : " + str(len(linhas)), "",
           "CAMPO DE CONTROLE   : " + b, ""]
    if totais_modulo in ("0", "2"):
        rel += ["MAMA - MAMOGRAFIAS     : %d" % tot["MM"], "     - CITOPATOLOGIAS  : %d" % tot["MC"],
                "     - HISTOPATOLOGIAS : %d" % tot["MH"]]
    if totais_modulo in ("0", "1"):
        rel += ["COLO - CITOPATOLOGIAS  : %d" % tot["CC"], "     - HISTOPATOLOGIAS : %d" % tot["CH"]]
    rel += ["", "", "", "(ENCAMINHAR ESTE RELATÓRIO JUNTAMENTE COM O DISQUETE DE BPA(s) GERADO.)"]
    escrever("RE" + arq[2:], rel)

# A cervical installation, competence 200203, first BPA, last sheet 600.
labx = {"ups_num": 2077485, "nome": "LABORATORIO CENTRAL DE PATOLOGIA CLINICA", "sigla": "LABX",
        "cgc": "11222333000181", "destino": "SECRETARIA MUN. DE SAÚDE", "orgdes": "M",
        "ativ": {"CC": "81", "CH": "5"}}
grupos = [("200202", "CC", str(f), 0) for f in range(61, 67)] + \
         [("200202", "CH", str(f), 0) for f in range(61, 66)] + \
         [("200203", "CC", str(f), 0) for f in range(61, 73)]
grupos = [(m, t, f, i % 4 + 1) for i, (m, t, f, _) in enumerate(grupos)]
assert len(grupos) == 23
bpa(labx, "200203", 1, grupos, 601, "1")

# A name of 40 characters (the widest the field holds), no destination sphere, a code that is not a number.
xyz = {"ups_num": 0, "nome": "INSTITUTO DE CITOPATOLOGIA E ANATOMIA PA", "sigla": "XYZ",
       "cgc": "12345678000195", "destino": "SECRETARIA ESTADUAL SAUDE", "orgdes": "",
       "ativ": {"CC": "05", "CH": "05"}}
assert len(xyz["nome"]) == 40
bpa(xyz, "200203", 1, [("200112", "CC", "65", 1), ("200201", "CC", "64", 2), ("200203", "CH", "70", 1)], 601, "1")

# A breast-only installation: two lines, procedures 22222222 x 3 and 11111111 x 2.
duas = {"ups_num": 3000007, "nome": "CLINICA DE IMAGEM DUAS", "sigla": "DUAS", "cgc": "98765432000198",
        "destino": "SMS CAMPINAS", "orgdes": "M", "ativ": {"MM": "40", "MC": "05"}}
bpa(duas, "200203", 1, [("200203", "MC", "68", 3), ("200203", "MM", "68", 2)], 601, "2")
